// Runs every engine on every image and scores each answer: jobs threads,
// each with a worker of every engine, take the images in turn.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "eval/EngineProcess.h"
#include "eval/ImageFolder.h"
#include "eval/Journal.h"
#include "eval/Results.h"

namespace eval {

struct LabelledImage {
  ImageFile file;
  std::vector<dataset::Plate> truth;  // empty: unscored
};

// Per image, the labels file's rows for it, else the plate its name is.
std::vector<LabelledImage> attachTruth(const std::vector<ImageFile>& images,
                                       const dataset::Labels* labels,
                                       std::vector<std::string>& warnings);

ImageResult resultOf(const LabelledImage& image, const Outcome& outcome);

// What an image is not run for: no GBK path names its file.
inline constexpr const char* kNotRepresentable = "name not representable in GBK";

// The result of an image the engine cannot be given.
ImageResult notRunResult(const LabelledImage& image);

class Evaluation {
 public:
  // Starts jobs workers of each engine, side by side; throws
  // EngineStartError when one cannot start. names label the engines.
  Evaluation(const std::vector<EngineSettings>& engines, std::vector<std::string> names,
             size_t jobs);

  // Results in the order of images. Those that done holds for the same
  // image, unchanged, are taken as they are; each new one is appended to
  // journal, when given. progress is told after each image the number of
  // images done, and of those how many an engine was run on.
  std::vector<EngineRun> run(const std::vector<LabelledImage>& images, const Journal* done,
                             JournalWriter* journal,
                             const std::function<void(size_t done, size_t run)>& progress = {});

 private:
  std::vector<std::string> names_;
  // engines_[job][engine]
  std::vector<std::vector<std::unique_ptr<EngineProcess>>> engines_;
};

}  // namespace eval
