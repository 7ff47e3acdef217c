// The journal of a run: a header line saying which run it is (RunHeader),
// then one JSON line per image and engine, keyed by the image's name on disk
// with its size and modification time, appended and flushed as each result
// completes. A run stopped at any point resumes from it; runs of parts of a
// folder on several machines are merged from theirs.
#pragma once

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "eval/Results.h"
#include "eval/RunHeader.h"

namespace eval {

struct Journal {
  std::string shown;  // the file's path, GBK
  RunHeader header;
  // Per engine, by the image's name on disk; of two lines for one name (the
  // image changed and was run again) the later one.
  std::vector<std::map<std::string, ImageResult>> results;
};

// Reads a journal. A last line cut short (a run killed while writing it) is
// left out; anything else malformed throws common::Exception naming the
// file and the line.
Journal readJournal(const std::string& diskPath);

// The journal a run resumes from: none when the file is missing or holds no
// whole line (a run killed before its header was written), else as
// readJournal; throws when it is no regular file.
std::optional<Journal> readJournalToResume(const std::string& diskPath);

// Drops the results of images that are not among keys (by name on disk,
// with the same size and modification time): images removed, renamed or
// changed since.
void keepOnly(Journal& journal, const std::vector<ImageKey>& keys);

class JournalWriter {
 public:
  // Starts a new journal, or with resume goes on with an existing one. That
  // one is first written again (to a new file, then renamed over it) with
  // the header and the results of kept, those the run takes from it, so
  // that it holds no image the run no longer has and a merge of it reports
  // what the run does. Throws common::Exception naming the file when it
  // cannot be written, or saying what differs when it is of another run.
  JournalWriter(const std::string& diskPath, const RunHeader& header, bool resume,
                const Journal* kept = nullptr);
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Safe to call from several threads; throws when the line cannot be written.
  void append(size_t engine, const ImageResult& result);

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::string shown_;
  std::vector<std::string> engines_;
};

}  // namespace eval
