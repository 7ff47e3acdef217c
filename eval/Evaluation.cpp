/*
 * Pairs images with their labelled plates, runs them through the engines and turns each outcome
 * into a scored result. The constructor starts one row of engine processes per job, and run hands
 * each row to one thread, so no process is shared between threads. The threads draw image indices
 * from one atomic counter and write each result to a slot of its own, which keeps the images'
 * order whichever thread finishes first. The summaries are made once all threads have ended.
 */
#include "eval/Evaluation.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

#include "common/TrimBlanks.h"
#include "common/gbk/Gbk.h"
#include "dataset/PlateFromFileName.h"
#include "eval/PictureFile.h"
#include "eval/Text.h"

namespace eval {

std::vector<LabelledImage> attachTruth(const std::vector<ImageFile>& images,
                                       const dataset::Labels* labels,
                                       std::vector<std::string>& warnings) {
  std::vector<LabelledImage> labelled;
  std::set<std::string> names;
  for (const ImageFile& file : images) {
    names.insert(file.name);
    LabelledImage image{file, {}};
    // An entry in the labels wins even when its list is empty: truth then stays empty and the file
    // name is not tried.
    if (labels && labels->byFile.count(file.name))
      image.truth = labels->byFile.at(file.name);
    else if (auto plate = dataset::plateFromFileName(file.name))
      image.truth.push_back(dataset::Plate{*plate, std::nullopt});
    labelled.push_back(std::move(image));
  }
  if (labels)
    for (const auto& [file, plates] : labels->byFile)
      if (!names.count(file)) warnings.push_back("labelled image " + file + " is not in the folder");
  return labelled;
}

namespace {

ImageResult resultFor(const LabelledImage& image) {
  ImageResult result;
  result.key = image.file.key;
  result.file = image.file.name;
  result.diskPath = image.file.diskPath;
  result.truth = image.truth;
  return result;
}

}  // namespace

ImageResult notRunResult(const LabelledImage& image) {
  ImageResult result = resultFor(image);
  result.notRun = true;
  result.error = kNotRepresentable;
  return result;
}

ImageResult resultOf(const LabelledImage& image, const Outcome& outcome) {
  ImageResult result = resultFor(image);
  result.crashed = outcome.failure == Failure::Crashed;
  result.timedOut = outcome.failure == Failure::TimedOut;
  // A failed call can still carry text, as when the engine's answer had no NUL. That text is kept
  // beside the error, with its cells and confidence, but the time is taken from successful calls
  // alone.
  if (outcome.failure == Failure::None || !outcome.reply.text.empty()) {
    result.text = common::TrimBlanks(outcome.reply.text);
    result.cells = outcome.reply.cells;
    result.confidence = outcome.reply.confidence;
  }
  if (outcome.failure == Failure::None) result.ms = outcome.reply.ms;
  result.cold = outcome.cold;
  result.workerEnded = outcome.workerEnded;
  result.peakRssMb = outcome.peakRssMb;
  if (outcome.failure != Failure::None) result.error = outcome.reply.error;
  result.score = scoreAnswer(result.truth, result.text, result.cells);
  return result;
}

namespace {

// Runs work(0) to work(count - 1) on count threads; rethrows the first
// exception once all have ended.
void onThreads(size_t count, const std::function<void(size_t)>& work) {
  std::vector<std::thread> threads;
  // One slot per thread, so storing needs no lock. An exception that left a thread's function
  // would end the whole program. The one rethrown is that of the lowest thread number, not the
  // earliest in time.
  std::vector<std::exception_ptr> errors(count);
  for (size_t t = 0; t < count; ++t)
    threads.emplace_back([&, t] {
      try {
        work(t);
      } catch (...) {
        errors[t] = std::current_exception();
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

}  // namespace

Evaluation::Evaluation(const std::vector<EngineSettings>& engines, std::vector<std::string> names,
                       size_t jobs)
    : names_(std::move(names)), engines_(std::max<size_t>(jobs, 1)) {
  // The outer vector has its full size already and each thread fills just its own row, so the rows
  // can grow side by side without a lock. A jobs value of 0 counts as 1.
  onThreads(engines_.size(), [&](size_t job) {
    for (const EngineSettings& settings : engines)
      engines_[job].push_back(std::make_unique<EngineProcess>(settings));
  });
}

std::vector<EngineRun> Evaluation::run(const std::vector<LabelledImage>& images,
                                       const Journal* done, JournalWriter* journal,
                                       const std::function<void(size_t, size_t)>& progress) {
  const size_t engineCount = names_.size();
  std::vector<EngineRun> runs(engineCount);
  for (size_t e = 0; e < engineCount; ++e) {
    runs[e].engine = names_[e];
    // Sized before the threads start: they assign to separate elements and nothing reallocates
    // under them.
    runs[e].images.resize(images.size());
  }
  auto journalled = [&](size_t e, const ImageKey& key) -> const ImageResult* {
    if (!done) return nullptr;
    // Found by name, but kept only if the whole key is equal; otherwise the image is run again.
    auto found = done->results[e].find(key.diskName);
    bool same = found != done->results[e].end() && found->second.key == key;
    return same ? &found->second : nullptr;
  };

  std::atomic<size_t> next{0};
  std::mutex progressMutex;
  size_t finished = 0, ran = 0;
  std::atomic<bool> failed{false};
  onThreads(engines_.size(), [&](size_t job) {
    // With two threads and three images, the threads take 0 and 1, whichever is done first takes
    // 2, and the draws of 3 and 4 end both loops.
    for (size_t i = next++; i < images.size() && !failed; i = next++) {
      bool anyRun = false;
      const bool picture = startsLikeAPicture(images[i].file.diskPath);
      try {
        for (size_t e = 0; e < engineCount; ++e) {
          if (const ImageResult* kept = journalled(e, images[i].file.key)) {
            runs[e].images[i] = *kept;
            continue;
          }
          anyRun = true;
          const std::optional<std::string>& path = images[i].file.gbkPath;
          ImageResult result = path ? resultOf(images[i], engines_[job][e]->recognise(*path, picture))
                                    : notRunResult(images[i]);
          if (journal) journal->append(e, result);
          runs[e].images[i] = std::move(result);
        }
      } catch (...) {
        // The other threads finish the image in hand and stop at their next draw. The exception
        // then leaves run by way of onThreads, so the caller gets no results, though those already
        // appended went to the journal.
        failed = true;
        throw;
      }
      // progress is called under the lock, so its counts rise in order and it is not entered by
      // two threads at once. A slow callback holds up the other threads.
      std::lock_guard<std::mutex> lock(progressMutex);
      ++finished;
      ran += anyRun;
      if (progress) progress(finished, ran);
    }
  });
  for (EngineRun& run : runs) run.summary = summarise(run.images);
  return runs;
}

}  // namespace eval
