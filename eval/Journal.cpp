#include "eval/Journal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/Exception.h"
#include "common/OpenForReading.h"
#include "common/gbk/Gbk.h"
#include "eval/Scoring.h"

namespace eval {
namespace {

using nlohmann::json;

constexpr const char* kFormat = "platebench-eval journal 2";
constexpr const char* kFormatBefore = "platebench-eval journal 1";

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

std::string unhex(const std::string& text) {
  if (text.size() % 2) throw common::Exception("odd hex text");
  std::string out;
  for (size_t i = 0; i < text.size(); i += 2) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}

// A GBK text as UTF-8 where that gives back the same bytes, else as hex.
void putGbk(json& j, const std::string& key, const std::string& gbkText) {
  std::string utf8 = gbk::toUtf8(gbkText);
  if (gbk::fromUtf8(utf8) == gbkText) j[key] = utf8;
  else j[key + "_hex"] = hex(gbkText);
}

std::string getGbk(const json& j, const std::string& key) {
  if (j.contains(key + "_hex")) return unhex(j.at(key + "_hex").get<std::string>());
  return gbk::fromUtf8(j.at(key).get<std::string>());
}

// Bytes as they are on disk: as text when UTF-8, else as hex.
void putBytes(json& j, const std::string& key, const std::string& bytes) {
  if (gbk::isValidUtf8(bytes)) j[key] = bytes;
  else j[key + "_hex"] = hex(bytes);
}

std::string getBytes(const json& j, const std::string& key) {
  if (j.contains(key + "_hex")) return unhex(j.at(key + "_hex").get<std::string>());
  return j.at(key).get<std::string>();
}

json lineOf(const std::string& engine, const ImageResult& r) {
  json j;
  j["engine"] = gbk::toUtf8(engine);
  putGbk(j, "file", r.file);
  putBytes(j, "disk_name", r.key.diskName);
  j["size"] = r.key.size;
  j["mtime_ns"] = r.key.mtimeNs;
  putBytes(j, "disk_path", r.diskPath);
  json truth = json::array();
  for (const dataset::Plate& p : r.truth) {
    json plate;
    putGbk(plate, "text", p.text);
    plate["colour"] = p.colour;
    plate["rect"] = p.rect ? json{p.rect->left, p.rect->top, p.rect->right, p.rect->bottom}
                           : json(nullptr);
    truth.push_back(plate);
  }
  j["truth"] = truth;
  putGbk(j, "text", r.text);
  j["rect"] = r.cells;
  j["ms"] = r.ms ? json(*r.ms) : json(nullptr);
  j["cold"] = r.cold;
  j["confidence"] = r.confidence;
  if (r.error) putGbk(j, "error", *r.error);
  j["crashed"] = r.crashed;
  j["timed_out"] = r.timedOut;
  j["worker_ended"] = r.workerEnded;
  j["peak_rss_mb"] = r.peakRssMb;
  if (r.notRun) j["not_run"] = true;
  return j;
}

ImageResult resultOf(const json& j) {
  ImageResult r;
  r.file = getGbk(j, "file");
  r.key = {getBytes(j, "disk_name"), j.at("size").get<int64_t>(), j.at("mtime_ns").get<int64_t>()};
  r.diskPath = getBytes(j, "disk_path");
  for (const json& p : j.at("truth")) {
    dataset::Plate plate{getGbk(p, "text"), std::nullopt, p.at("colour").get<std::string>()};
    if (!p.at("rect").is_null()) {
      auto c = p.at("rect").get<std::vector<int>>();
      if (c.size() != 4) throw common::Exception("a rectangle needs four numbers");
      plate.rect = dataset::Rect{c[0], c[1], c[2], c[3]};
    }
    r.truth.push_back(plate);
  }
  r.text = getGbk(j, "text");
  r.cells = j.at("rect").get<PlateCells>();
  if (!j.at("ms").is_null()) r.ms = j.at("ms").get<double>();
  r.cold = j.at("cold").get<bool>();
  r.confidence = j.at("confidence").get<int32_t>();
  if (j.contains("error") || j.contains("error_hex")) r.error = getGbk(j, "error");
  r.crashed = j.at("crashed").get<bool>();
  r.timedOut = j.at("timed_out").get<bool>();
  r.workerEnded = j.at("worker_ended").get<bool>();
  r.peakRssMb = j.at("peak_rss_mb").get<double>();
  r.notRun = j.value("not_run", false);
  if (!r.notRun) r.score = scoreAnswer(r.truth, r.text, r.cells);
  return r;
}

std::string headerOf(const RunHeader& h) {
  json j;
  j["format"] = kFormat;
  json names = json::array();
  for (const std::string& engine : h.engines) names.push_back(gbk::toUtf8(engine));
  j["engines"] = names;
  putBytes(j, "folder", h.folder);
  j["mode"] = h.mode;
  putGbk(j, "prefix", h.prefix);
  j["labels_sha256"] = h.labels ? json(*h.labels) : json(nullptr);
  j["part"] = h.part ? json(partText(h.part)) : json(nullptr);
  return j.dump() + "\n";
}

RunHeader runHeaderOf(const json& j) {
  std::string format = j.value("format", "");
  if (format == kFormatBefore)
    throw common::Exception("it was written by an earlier platebench-eval; start a new journal");
  if (format != kFormat) throw common::Exception("not a journal");
  RunHeader h;
  for (const json& name : j.at("engines")) h.engines.push_back(gbk::fromUtf8(name.get<std::string>()));
  h.folder = getBytes(j, "folder");
  h.mode = j.at("mode").get<int>();
  h.prefix = getGbk(j, "prefix");
  if (!j.at("labels_sha256").is_null()) h.labels = j.at("labels_sha256").get<std::string>();
  if (!j.at("part").is_null()) {
    std::string part = j.at("part").get<std::string>();
    size_t slash = part.find('/');
    if (slash == std::string::npos) throw common::Exception("a part is K/N");
    h.part = Shard{std::stoi(part.substr(0, slash)), std::stoi(part.substr(slash + 1))};
  }
  return h;
}

// The journal's bytes up to the end of its last whole line.
std::string wholeLines(const std::string& diskPath, const std::string& shown) {
  std::ifstream in = common::OpenForReading(diskPath, "the journal " + shown);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.substr(0, bytes.rfind('\n') + 1);
}

}  // namespace

Journal readJournal(const std::string& diskPath) {
  std::string shown = gbk::fromDiskName(diskPath);
  std::string bytes = wholeLines(diskPath, shown);
  Journal journal;
  journal.shown = shown;
  size_t number = 0;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    ++number;
    try {
      json j = json::parse(line);
      if (number == 1) {
        journal.header = runHeaderOf(j);
        journal.results.resize(journal.header.engines.size());
        continue;
      }
      const std::vector<std::string>& engines = journal.header.engines;
      std::string engine = gbk::fromUtf8(j.at("engine").get<std::string>());
      size_t e = 0;
      while (e < engines.size() && engines[e] != engine) ++e;
      if (e == engines.size())
        throw common::Exception("the engine " + engine + " is not in the first line");
      ImageResult r = resultOf(j);
      // Journals hold the path as the folder was given; the header's folder
      // is absolute, so a report made in another directory finds the image.
      if (r.diskPath.empty() || r.diskPath[0] != '/')
        r.diskPath = journal.header.folder + "/" + r.key.diskName;
      std::string name = r.key.diskName;
      journal.results[e].insert_or_assign(name, std::move(r));
    } catch (const std::exception& e) {
      throw common::Exception("the journal " + shown + ":" + std::to_string(number) +
                              " is not readable: " + gbk::fromUtf8(e.what()));
    }
  }
  if (number == 0) throw common::Exception("the journal " + shown + " is empty");
  return journal;
}

std::optional<Journal> readJournalToResume(const std::string& diskPath) {
  struct stat st;
  if (::stat(diskPath.c_str(), &st) != 0) return std::nullopt;
  // It is written again and renamed over; a FIFO would also hold the run.
  if (!S_ISREG(st.st_mode))
    throw common::Exception("cannot resume the journal " + gbk::fromDiskName(diskPath) +
                            ": not a regular file");
  if (wholeLines(diskPath, gbk::fromDiskName(diskPath)).empty()) return std::nullopt;
  return readJournal(diskPath);
}

void keepOnly(Journal& journal, const std::vector<ImageKey>& keys) {
  std::map<std::string, const ImageKey*> byName;
  for (const ImageKey& key : keys) byName.emplace(key.diskName, &key);
  for (auto& results : journal.results)
    std::erase_if(results, [&](const auto& entry) {
      auto found = byName.find(entry.first);
      return found == byName.end() || *found->second != entry.second.key;
    });
}

namespace {

// The journal written again: its header and kept's results, by way of a new
// file renamed over the old one, so that a kill leaves one or the other.
bool rewrite(const std::string& diskPath, const RunHeader& header, const Journal& kept) {
  const std::string fresh = diskPath + ".rewritten";
  std::FILE* file = std::fopen(fresh.c_str(), "wb");
  if (!file) return false;
  std::string text = headerOf(header);
  for (size_t e = 0; e < kept.results.size() && e < header.engines.size(); ++e)
    for (const auto& [name, result] : kept.results[e])
      text += lineOf(header.engines[e], result).dump() + "\n";
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
            std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  ok = std::fclose(file) == 0 && ok;
  if (ok) ok = std::rename(fresh.c_str(), diskPath.c_str()) == 0;
  if (!ok) ::unlink(fresh.c_str());
  return ok;
}

}  // namespace

JournalWriter::JournalWriter(const std::string& diskPath, const RunHeader& header, bool resume,
                             const Journal* kept)
    : shown_(gbk::fromDiskName(diskPath)), engines_(header.engines) {
  bool exists = ::access(diskPath.c_str(), F_OK) == 0;
  if (exists && !resume)
    throw common::Exception("the journal " + shown_ +
                            " exists: give --resume to go on with it, or remove it");
  std::string keptLines = exists ? wholeLines(diskPath, shown_) : std::string();
  if (!keptLines.empty()) {
    RunHeader journalled = runHeaderOf(json::parse(keptLines.substr(0, keptLines.find('\n'))));
    std::string what = differences(journalled, "in the journal", header, "here", true);
    if (!what.empty())
      throw common::Exception("the journal " + shown_ + " is of another run: " + what +
                              ". Give the folder and options of that run to resume it, or "
                              "start a new journal");
  }
  bool ok = true;
  if (!keptLines.empty() && kept)
    ok = rewrite(diskPath, header, *kept);
  else if (exists)  // only a line cut short by a kill is dropped
    ok = ::truncate(diskPath.c_str(), static_cast<off_t>(keptLines.size())) == 0;
  if (ok) ok = (file_ = std::fopen(diskPath.c_str(), "ab")) != nullptr;
  if (ok && keptLines.empty()) {
    std::string line = headerOf(header);
    ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
         std::fflush(file_) == 0;
  }
  if (!ok)
    throw common::Exception("cannot write the journal " + shown_ + ": " + std::strerror(errno));
}

JournalWriter::~JournalWriter() {
  if (file_) std::fclose(file_);
}

void JournalWriter::append(size_t engine, const ImageResult& result) {
  std::string line = lineOf(engines_.at(engine), result).dump() + "\n";
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)
    throw common::Exception("cannot write the journal " + shown_ + ": " + std::strerror(errno));
}

}  // namespace eval
