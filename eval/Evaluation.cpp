#include "eval/Evaluation.h"

#include <set>

#include "eval/Text.h"
#include "platform/gbk/Gbk.h"
#include "recognition/EngineText.h"

namespace eval {

std::vector<LabelledImage> attachTruth(const std::vector<ImageFile>& images,
                                       const Labels* labels,
                                       std::vector<std::string>& warnings) {
  std::vector<LabelledImage> labelled;
  std::set<std::string> names;
  for (const ImageFile& file : images) {
    names.insert(file.name);
    LabelledImage image{file, {}};
    if (labels && labels->byFile.count(file.name))
      image.truth = labels->byFile.at(file.name);
    else if (auto plate = plateFromFileName(file.name))
      image.truth.push_back(Plate{*plate, std::nullopt});
    labelled.push_back(std::move(image));
  }
  if (labels)
    for (const auto& [file, plates] : labels->byFile)
      if (!names.count(file)) warnings.push_back("labelled image " + file + " is not in the folder");
  return labelled;
}

ImageResult resultOf(const LabelledImage& image, const Outcome& outcome) {
  ImageResult result;
  result.file = image.file.name;
  result.diskPath = image.file.diskPath;
  result.truth = image.truth;
  result.crashed = outcome.failure == Failure::Crashed;
  result.timedOut = outcome.failure == Failure::TimedOut;
  if (outcome.failure == Failure::None || !outcome.reply.text.empty()) {
    result.text = recognition::TrimBlanks(outcome.reply.text);
    result.cells = outcome.reply.cells;
    result.confidence = outcome.reply.confidence;
  }
  if (outcome.failure == Failure::None) result.ms = outcome.reply.ms;
  if (outcome.failure != Failure::None) result.error = outcome.reply.error;
  result.score = scoreAnswer(result.truth, result.text, result.cells);
  return result;
}

Evaluation::Evaluation(const std::vector<EngineSettings>& engines) {
  for (const EngineSettings& settings : engines) {
    names_.push_back(settings.enginePath);
    engines_.push_back(std::make_unique<EngineProcess>(settings));
  }
}

std::vector<EngineRun> Evaluation::run(const std::vector<LabelledImage>& images,
                                       const std::function<void(size_t)>& progress) {
  std::vector<EngineRun> runs(engines_.size());
  for (size_t e = 0; e < engines_.size(); ++e) runs[e].engine = names_[e];
  for (size_t i = 0; i < images.size(); ++i) {
    for (size_t e = 0; e < engines_.size(); ++e)
      runs[e].images.push_back(resultOf(images[i], engines_[e]->recognise(images[i].file.gbkPath)));
    if (progress) progress(i + 1);
  }
  for (EngineRun& run : runs) run.summary = summarise(run.images);
  return runs;
}

}  // namespace eval
