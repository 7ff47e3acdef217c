#include "SequenceReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace plate {
namespace {

// A character whose stretch of the crop has less than this share of the
// typical character's contrast is blank: nearly flat, as a painted-over one
// (0 on the test picture), while glare leaves a character read surely a
// third of the typical contrast.
constexpr double kBlankContrast = 0.2;

// The spread of colour over a character's width around the crop's column
// `column` of `columns`, in the middle half of its rows (clear of the
// plate's frame): the largest of the three channels', since a red character
// on black or white stands out in one channel only.
double contrastAround(const cv::Mat& bgr, int column, int columns) {
  const int centre = (2 * column + 1) * bgr.cols / (2 * columns);
  const int halfWidth = bgr.cols / 24;
  const cv::Rect stretch =
      cv::Rect(centre - halfWidth, bgr.rows / 4, 2 * halfWidth, bgr.rows / 2) &
      cv::Rect(0, 0, bgr.cols, bgr.rows);
  cv::Scalar mean, deviation;
  cv::meanStdDev(bgr(stretch), mean, deviation);
  return std::max({deviation[0], deviation[1], deviation[2]});
}

// The network's scores (crops x classes x 1 x columns) made likelihoods in
// place: a softmax over the classes of each crop's column.
void softmaxOverClasses(cv::Mat& scores) {
  const int classes = scores.size[1], columns = scores.size[3];
  for (int n = 0; n < scores.size[0]; ++n) {
    float* data = scores.ptr<float>(n);
    for (int t = 0; t < columns; ++t) {
      float top = data[t];
      for (int c = 1; c < classes; ++c) top = std::max(top, data[c * columns + t]);
      double sum = 0;
      for (int c = 0; c < classes; ++c) {
        float& score = data[c * columns + t];
        score = std::exp(score - top);
        sum += score;
      }
      for (int c = 0; c < classes; ++c)
        data[c * columns + t] = static_cast<float>(data[c * columns + t] / sum);
    }
  }
}

}  // namespace

SequenceReader::SequenceReader(const std::string& modelFolder) {
  std::ifstream names(modelFolder + "/reader-alphabet.txt", std::ios::binary);
  if (!names) return;
  for (std::string line; std::getline(names, line);)
    if (!line.empty()) alphabet_.push_back(line);
  // reader.onnx, then reader-2.onnx and on while they are there: networks
  // of the same classes, trained apart, in the order they are consulted.
  for (int n = 1;; ++n) {
    const std::string model =
        modelFolder + (n == 1 ? "/reader.onnx" : "/reader-" + std::to_string(n) + ".onnx");
    if (!std::filesystem::exists(model)) break;
    try {
      nets_.push_back(cv::dnn::readNetFromONNX(model));
    } catch (const cv::Exception&) {
      nets_.clear();
      return;
    }
  }
}

std::vector<std::vector<CharacterGuess>> SequenceReader::read(
    std::size_t network, const std::vector<cv::Mat>& crops) const {
  if (network >= nets_.size() || crops.empty()) return {};
  cv::dnn::Net& net = nets_[network];
  net.setInput(cv::dnn::blobFromImages(crops, 1 / 255.0));
  cv::Mat scores = net.forward();  // crops x classes x 1 x columns
  const int classes = static_cast<int>(alphabet_.size()) + 1;
  if (scores.dims != 4 || scores.size[0] != static_cast<int>(crops.size()) ||
      scores.size[1] != classes)
    return {};
  softmaxOverClasses(scores);
  const int columns = scores.size[3];
  std::vector<std::vector<CharacterGuess>> all;
  for (int n = 0; n < scores.size[0]; ++n)
    all.push_back(withFlatOnesBlank(decode(scores.ptr<float>(n), classes, columns),
                                    crops[static_cast<std::size_t>(n)], columns));
  return all;
}

std::vector<CharacterGuess> SequenceReader::withFlatOnesBlank(const std::vector<Decoded>& decoded,
                                                              const cv::Mat& crop, int columns) {
  std::vector<CharacterGuess> characters;
  std::vector<double> contrasts;
  for (const Decoded& d : decoded) {
    characters.push_back(d.guess);
    contrasts.push_back(contrastAround(crop, d.column, columns));
  }
  blankLowContrast(characters, contrasts, kBlankContrast);
  return characters;
}

// Likelihoods of one crop, class by class, each a row of its columns.
std::vector<SequenceReader::Decoded> SequenceReader::decode(const float* likelihoods, int classes,
                                                            int columns) const {
  std::vector<Decoded> characters;
  int previous = 0;
  for (int t = 0; t < columns; ++t) {
    int best = 0;
    for (int c = 1; c < classes; ++c)
      if (likelihoods[c * columns + t] > likelihoods[best * columns + t]) best = c;
    const double probability = likelihoods[best * columns + t];
    if (best != 0 && best == previous) {
      Decoded& last = characters.back();
      if (probability > last.guess.probability) {
        last.guess.probability = probability;
        last.column = t;
      }
    } else if (best != 0) {
      characters.push_back({{alphabet_[static_cast<std::size_t>(best - 1)], probability}, t});
    }
    previous = best;
  }
  return characters;
}

}  // namespace plate
