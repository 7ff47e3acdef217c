// Runs every engine on every image, in step, and scores each answer.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "eval/EngineProcess.h"
#include "eval/ImageFolder.h"
#include "eval/Results.h"

namespace eval {

struct LabelledImage {
  ImageFile file;
  std::vector<Plate> truth;  // empty: unscored
};

// Per image, the labels file's rows for it, else the plate its name is.
std::vector<LabelledImage> attachTruth(const std::vector<ImageFile>& images,
                                       const Labels* labels,
                                       std::vector<std::string>& warnings);

ImageResult resultOf(const LabelledImage& image, const Outcome& outcome);

class Evaluation {
 public:
  // Starts every engine; throws platform::Exception when one cannot start.
  explicit Evaluation(const std::vector<EngineSettings>& engines);

  // progress is told the number of images done after each image.
  std::vector<EngineRun> run(const std::vector<LabelledImage>& images,
                             const std::function<void(size_t)>& progress = {});

 private:
  std::vector<std::string> names_;
  std::vector<std::unique_ptr<EngineProcess>> engines_;
};

}  // namespace eval
