#include "SequenceReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace plate {

SequenceReader::SequenceReader(const std::string& modelFolder) {
  const std::string model = modelFolder + "/reader.onnx";
  std::ifstream names(modelFolder + "/reader-alphabet.txt", std::ios::binary);
  if (!names || !std::filesystem::exists(model)) return;
  for (std::string line; std::getline(names, line);)
    if (!line.empty()) alphabet_.push_back(line);
  try {
    net_ = cv::dnn::readNetFromONNX(model);
  } catch (const cv::Exception&) {
    net_ = cv::dnn::Net();
  }
}

std::vector<std::vector<CharacterGuess>> SequenceReader::read(
    const std::vector<cv::Mat>& crops) const {
  if (net_.empty() || crops.empty()) return {};
  net_.setInput(cv::dnn::blobFromImages(crops, 1 / 255.0));
  const cv::Mat scores = net_.forward();  // crops x classes x 1 x columns
  if (scores.dims != 4 || scores.size[0] != static_cast<int>(crops.size()) ||
      scores.size[1] != static_cast<int>(alphabet_.size()) + 1)
    return {};
  const int classes = scores.size[1], columns = scores.size[3];
  std::vector<std::vector<CharacterGuess>> all;
  for (int n = 0; n < scores.size[0]; ++n)
    all.push_back(decode(scores.ptr<float>(n), classes, columns));
  return all;
}

// Scores of one crop, class by class, each a row of its columns.
std::vector<CharacterGuess> SequenceReader::decode(const float* data, int classes,
                                                   int columns) const {
  std::vector<CharacterGuess> characters;
  int previous = 0;
  for (int t = 0; t < columns; ++t) {
    // Softmax over the classes of this column.
    int best = 0;
    float top = data[t];
    for (int c = 1; c < classes; ++c)
      if (data[c * columns + t] > top) top = data[c * columns + t], best = c;
    double sum = 0;
    for (int c = 0; c < classes; ++c) sum += std::exp(data[c * columns + t] - top);
    const double probability = 1 / sum;
    if (best != 0 && best == previous) {
      characters.back().probability = std::max(characters.back().probability, probability);
    } else if (best != 0) {
      characters.push_back({alphabet_[static_cast<std::size_t>(best - 1)], probability});
    }
    previous = best;
  }
  return characters;
}

}  // namespace plate
