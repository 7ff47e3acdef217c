// Lists what the engine's stages make of each picture of one part of a
// labelled folder, for choosing the verdict's calibration and threshold:
// every candidate the detector gives, with its heat, its two-row
// probability, the text read, the reader's weakest and mean character
// probability, whether the text is some kind's, and whether it is the
// labelled plate's (a plate-free picture has none).
//   plate-candidates --models <folder> --folder <labelled folder>
//                    --part train|validation|test [--cover] [--candidates N]
#include "dataset/FolderPart.h"
#include "dataset/PlateKind.h"
#include "plate-engine/src/EngineSettings.h"
#include "plate-engine/src/PlateDetector.h"
#include "plate-engine/src/PlateReader.h"
#include "plate-engine/src/ReadRectified.h"
#include "training/CoverPlate.h"
#include "training/LabelledFolder.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <numeric>
#include <string>

int main(int argc, char** argv) {
  std::string models, folder, partName;
  bool cover = false;
  int candidates = 3;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--cover")) {
      cover = true;
      continue;
    }
    if (i + 1 == argc) break;
    if (!std::strcmp(argv[i], "--models")) models = argv[i + 1];
    else if (!std::strcmp(argv[i], "--folder")) folder = argv[i + 1];
    else if (!std::strcmp(argv[i], "--part")) partName = argv[i + 1];
    else if (!std::strcmp(argv[i], "--candidates")) candidates = std::atoi(argv[i + 1]);
    ++i;
  }
  const auto part = dataset::partNamed(partName);
  if (models.empty() || folder.empty() || !part || candidates < 1) {
    std::fprintf(stderr,
                 "usage: %s --models <folder> --folder <labelled folder> "
                 "--part train|validation|test [--cover] [--candidates N]\n",
                 argv[0]);
    return 2;
  }
  try {
    cv::setNumThreads(1);
    const plate::NetworkDetector detector(models + "/detector.onnx", 0.05f);
    const plate::NetworkReader reader(models + "/reader.onnx", models + "/second-reader.onnx",
                                      models + "/reader-alphabet.txt",
                                      plate::EngineSettings().secondOpinionBelow);
    std::printf("file\tcandidate\theat\tdouble_row\ttext\tweakest\tmean\tvalid\tcorrect\n");
    for (const training::LabelledPhoto& photo : training::readLabelledFolder(folder)) {
      if (dataset::partOf(photo.file) != *part) continue;
      cv::Mat picture = cv::imread(folder + "/" + photo.file, cv::IMREAD_COLOR);
      if (picture.empty()) throw std::runtime_error(folder + "/" + photo.file + ": cannot be read");
      if (cover) {
        const training::SceneCover covered = training::coverScene(photo, picture);
        if (covered == training::SceneCover::NotAScene) continue;
        if (covered == training::SceneCover::CannotCover) {
          std::fprintf(stderr, "%s/%s: %s\n", folder.c_str(), photo.file.c_str(),
                       training::kLeftOutUncovered);
          continue;
        }
      }
      const auto plates = detector.detect(picture);
      for (std::size_t i = 0; i < plates.size() && i < static_cast<std::size_t>(candidates); ++i) {
        const plate::DetectedPlate& p = plates[i];
        const plate::Reading reading =
            plate::readRectified(reader, picture, p, p.doubleRow >= 0.5f);
        const std::string text = reading.text();
        const auto& probabilities = reading.probabilities;
        const double weakest =
            probabilities.empty() ? 0 : *std::min_element(probabilities.begin(), probabilities.end());
        const double mean = probabilities.empty() ? 0
                                                  : std::accumulate(probabilities.begin(),
                                                                    probabilities.end(), 0.0) /
                                                        static_cast<double>(probabilities.size());
        bool correct = false;
        if (!cover)
          for (const auto& label : photo.plates) correct = correct || label.text == text;
        std::printf("%s\t%zu\t%.4f\t%.3f\t%s\t%.4f\t%.4f\t%d\t%d\n", photo.file.c_str(), i, p.score,
                    p.doubleRow, text.c_str(), weakest, mean, dataset::kindOfText(text) ? 1 : 0,
                    correct ? 1 : 0);
      }
      if (plates.empty()) std::printf("%s\t-\t0\t0\t\t0\t0\t0\t0\n", photo.file.c_str());
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
