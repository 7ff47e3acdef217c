// Trains the engine's two character classifiers and writes them:
//   plate-train --dev <labelled photo folder> --out <model folder>
//               [--plates N] [--seed S] [--c C] [--fold K]
// Samples come from synthetic plates in synthetic scenes and from the
// development photographs outside fold K (0 unless told), all cut into
// characters by the engine's own locator and segmenter, so training sees what
// reading sees.
#include "CharacterClassifier.h"
#include "CharacterFeatures.h"
#include "DevSet.h"
#include "Picture.h"
#include "PlateAlphabet.h"
#include "PlateRenderer.h"
#include "PlateSegmenter.h"
#include "platform/gbk/Gbk.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace plate;

struct SampleSet {
  cv::Mat features;
  std::vector<int> classes;
};

struct Samples {
  SampleSet provinces, others;
  std::map<std::string, int> provinceIndex, characterIndex;

  Samples() {
    for (std::size_t i = 0; i < provinceLabels().size(); ++i)
      provinceIndex[provinceLabels()[i]] = static_cast<int>(i);
    for (std::size_t i = 0; i < characterLabels().size(); ++i)
      characterIndex[characterLabels()[i]] = static_cast<int>(i);
  }

  void add(const cv::Mat& image, const std::string& label, bool isProvince) {
    auto& index = isProvince ? provinceIndex : characterIndex;
    const auto found = index.find(label);
    if (found == index.end()) return;
    SampleSet& set = isProvince ? provinces : others;
    set.features.push_back(characterFeatures(image));
    set.classes.push_back(found->second);
  }
};

// A small random shift and scale of a cut character, as the segmenter's own
// uncertainty would give.
cv::Mat jittered(const cv::Mat& character, std::mt19937& random) {
  std::uniform_real_distribution<double> shift(-0.06, 0.06), zoom(0.93, 1.07);
  cv::Mat move = cv::getRotationMatrix2D(
      cv::Point2f(static_cast<float>(character.cols) / 2, static_cast<float>(character.rows) / 2),
      0, zoom(random));
  move.at<double>(0, 2) += shift(random) * character.cols;
  move.at<double>(1, 2) += shift(random) * character.rows;
  cv::Mat out;
  cv::warpAffine(character, out, move, character.size(), cv::INTER_LINEAR,
                 cv::BORDER_REPLICATE);
  return out;
}

// Cuts the plate that lies at `expected` into its characters, or nothing.
std::optional<SegmentedPlate> cutPlateAt(const cv::Mat& bgr, const cv::Rect& expected) {
  std::optional<SegmentedPlate> best;
  double bestOverlap = 0.4;
  for (const PlateCandidate& candidate : findPlateCandidates(bgr)) {
    // The best fitting layout only: training must not learn from a cut
    // shifted by one slot.
    auto plates = segmentPlate(bgr, candidate);
    if (plates.empty() || plates.front().matchedSlots < 5) continue;
    const double overlap = overlapRatio(plates.front().bounds, expected);
    if (overlap > bestOverlap) {
      bestOverlap = overlap;
      best = std::move(plates.front());
    }
  }
  return best;
}

void addPlate(Samples& samples, const SegmentedPlate& plate,
              const std::vector<std::string>& characters, int provinceCopies,
              int otherCopies, std::mt19937& random) {
  for (int i = 0; i < kPlateCharacters; ++i)
    for (int c = 0; c < (i == 0 ? provinceCopies : otherCopies); ++c)
      samples.add(c == 0 ? plate.characters[i] : jittered(plate.characters[i], random),
                  characters[i], i == 0);
}

void addSyntheticPlates(Samples& samples, int count, std::mt19937& random) {
  PlateRenderer renderer;
  int used = 0;
  for (int n = 0; n < count; ++n) {
    const bool yellow = n % 4 == 3;
    const std::string text = randomPlateText(random, yellow);
    const double distortion = std::uniform_real_distribution<double>(0, 1)(random);
    const RenderedScene scene = renderer.renderScene(
        text, yellow ? PlateColour::Yellow : PlateColour::Blue, distortion, random);
    const auto plate = cutPlateAt(scene.bgr, scene.plateBounds);
    if (!plate) continue;
    addPlate(samples, *plate, splitCharacters(text), 1, 1, random);
    ++used;
  }
  std::printf("synthetic plates: %d of %d cut into characters\n", used, count);
}

void addDevPhotos(Samples& samples, const std::string& folder, int heldOutFold,
                  std::mt19937& random) {
  int photos = 0, used = 0;
  for (const LabelledPhoto& photo : readDevSet(folder)) {
    if (isHeldOut(photo.file, heldOutFold)) continue;
    ++photos;
    Picture picture;
    try {
      picture = loadPicture(gbk::fromUtf8(folder + "/" + photo.file));
    } catch (const PictureError& e) {
      std::fprintf(stderr, "skipped: %s\n", e.what());
      continue;
    }
    for (const PlateLabel& label : photo.plates) {
      const auto characters = splitCharacters(label.text);
      if (characters.size() != kPlateCharacters) continue;
      const cv::Rect expected(
          static_cast<int>(label.bounds.x * picture.scale),
          static_cast<int>(label.bounds.y * picture.scale),
          static_cast<int>(label.bounds.width * picture.scale),
          static_cast<int>(label.bounds.height * picture.scale));
      const auto plate = cutPlateAt(picture.bgr, expected);
      if (!plate) continue;
      // Real characters weigh more than rendered ones, and real province
      // characters most, since the rendered fonts differ most from a
      // plate's there.
      addPlate(samples, *plate, characters, 24, 8, random);
      ++used;
    }
  }
  std::printf("development photographs: %d plates cut from %d photographs\n", used,
              photos);
}

cv::Ptr<cv::ml::SVM> train(const SampleSet& set, std::size_t classes, double penalty) {
  std::vector<int> counts(classes, 0);
  for (const int c : set.classes) ++counts[static_cast<std::size_t>(c)];
  if (std::find(counts.begin(), counts.end(), 0) != counts.end())
    throw std::runtime_error("a character has no training samples; render more plates");
  auto svm = cv::ml::SVM::create();
  svm->setType(cv::ml::SVM::C_SVC);
  svm->setKernel(cv::ml::SVM::LINEAR);
  svm->setC(penalty);
  svm->train(set.features, cv::ml::ROW_SAMPLE, cv::Mat(set.classes, true));
  return svm;
}

// Writes the model, reads it back as the engine does and reports how often
// it is right on its own samples.
void trainAndSave(const SampleSet& set, const std::vector<std::string>& labels,
                  const std::string& path, double c) {
  const auto svm = train(set, labels.size(), c);
  // A linear SVM keeps one weight vector per pair of classes.
  cv::Mat weights;
  svm->getSupportVectors().convertTo(weights, CV_32F);
  std::vector<double> offsets;
  for (int pair = 0; pair < weights.rows; ++pair) {
    cv::Mat alpha, index;
    offsets.push_back(svm->getDecisionFunction(pair, alpha, index));
  }
  CharacterClassifier::save(path, weights, offsets);
  const CharacterClassifier classifier(path, labels);
  cv::Mat predicted;
  svm->predict(set.features, predicted);
  int right = 0, agreeing = 0;
  for (int i = 0; i < set.features.rows; ++i) {
    const int mine = classifier.classIndex(set.features.row(i));
    right += mine == set.classes[i];
    agreeing += mine == static_cast<int>(predicted.at<float>(i));
  }
  if (agreeing != set.features.rows)
    std::printf("note: %d samples end in a tie of votes, broken by margin here\n",
                set.features.rows - agreeing);
  std::printf("%s: %d samples, %.1f %% right on them\n", path.c_str(),
              set.features.rows, set.features.rows ? 100.0 * right / set.features.rows : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dev, out;
  int plates = 3000;
  unsigned seed = 7;
  double c = 0.1;  // the SVM's penalty for misclassified samples
  int fold = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--dev")) dev = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
    else if (!std::strcmp(argv[i], "--plates")) plates = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seed")) seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--c")) c = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--fold")) fold = std::atoi(argv[i + 1]);
  }
  if (dev.empty() || out.empty() || fold < 0 || fold >= kFolds) {
    std::fprintf(stderr,
                 "usage: %s --dev <folder> --out <model folder> [--plates N] [--seed S] "
                 "[--c C] [--fold 0|1|2]\n",
                 argv[0]);
    return 2;
  }
  try {
    // Made first: a folder that cannot be made fails before minutes of work.
    std::filesystem::create_directories(out);
    cv::setNumThreads(1);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::mt19937 random(seed);
    Samples samples;
    addSyntheticPlates(samples, plates, random);
    addDevPhotos(samples, dev, fold, random);
    std::printf("samples: %d province, %d other characters\n",
                samples.provinces.features.rows, samples.others.features.rows);

    trainAndSave(samples.provinces, provinceLabels(), out + "/province.yml.gz", c);
    trainAndSave(samples.others, characterLabels(), out + "/character.yml.gz", c);
    std::printf("models written to %s\n", out.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
