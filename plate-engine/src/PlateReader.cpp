#include "plate-engine/src/PlateReader.h"

#include "plate-engine/src/NetworkFile.h"
#include "plate-engine/src/Rectifier.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace plate {
namespace {

std::vector<std::string> readAlphabet(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file + ": cannot be read");
  std::vector<std::string> alphabet;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) alphabet.push_back(line);
  }
  if (alphabet.empty()) throw std::runtime_error(file + ": lists no characters");
  return alphabet;
}

// Softmax over the classes of each column, in place (classes x columns).
void softmaxColumns(cv::Mat& scores) {
  for (int c = 0; c < scores.cols; ++c) {
    float top = scores.at<float>(0, c);
    for (int k = 1; k < scores.rows; ++k) top = std::max(top, scores.at<float>(k, c));
    float sum = 0;
    for (int k = 0; k < scores.rows; ++k) {
      float& v = scores.at<float>(k, c);
      v = std::exp(v - top);
      sum += v;
    }
    for (int k = 0; k < scores.rows; ++k) scores.at<float>(k, c) /= sum;
  }
}

}  // namespace

std::string Reading::text() const {
  std::string joined;
  for (const std::string& c : characters) joined += c;
  return joined;
}

Reading decodeColumns(const cv::Mat& likelihoods, const std::vector<std::string>& alphabet) {
  Reading reading;
  int previous = 0;
  int firstColumn = -1;
  for (int c = 0; c < likelihoods.cols; ++c) {
    int best = 0;
    for (int k = 1; k < likelihoods.rows; ++k)
      if (likelihoods.at<float>(k, c) > likelihoods.at<float>(best, c)) best = k;
    const double p = likelihoods.at<float>(best, c);
    if (best != 0 && best != previous && static_cast<std::size_t>(best) <= alphabet.size()) {
      reading.characters.push_back(alphabet[static_cast<std::size_t>(best) - 1]);
      reading.probabilities.push_back(p);
      if (reading.characters.size() == 1) firstColumn = c;
    } else if (best != 0 && best == previous && !reading.probabilities.empty()) {
      if (reading.characters.size() == 1 && p > reading.probabilities.back()) firstColumn = c;
      reading.probabilities.back() = std::max(reading.probabilities.back(), p);
    }
    previous = best;
  }
  if (firstColumn >= 0) {
    const int classes = std::min(likelihoods.rows - 1, static_cast<int>(alphabet.size()));
    for (int k = 1; k <= classes; ++k)
      reading.firstAlternatives.push_back(
          {alphabet[static_cast<std::size_t>(k) - 1], likelihoods.at<float>(k, firstColumn)});
  }
  return reading;
}

NetworkReader::NetworkReader(const std::string& onnxFile, const std::string& alphabetFile)
    : net_(loadNetwork(onnxFile)), alphabet_(readAlphabet(alphabetFile)) {
  // The network must answer for the alphabet it comes with.
  const cv::Mat probe(kReaderHeight, kReaderWidth, CV_8UC3, cv::Scalar::all(128));
  net_.setInput(cv::dnn::blobFromImage(probe, 1.0 / 255.0));
  const cv::Mat out = net_.forward();
  if (out.dims != 4 || out.size[1] != static_cast<int>(alphabet_.size()) + 1)
    throw std::runtime_error(onnxFile + ": gives " + std::to_string(out.dims == 4 ? out.size[1] : 0) +
                             " classes, but " + alphabetFile + " lists " +
                             std::to_string(alphabet_.size()) + " characters and the blank");
}

Reading NetworkReader::read(const cv::Mat& rectifiedBgr) const {
  net_.setInput(cv::dnn::blobFromImage(rectifiedBgr, 1.0 / 255.0));
  const cv::Mat out = net_.forward();  // 1 x classes x 1 x columns
  cv::Mat scores(out.size[1], out.size[3], CV_32F, const_cast<float*>(out.ptr<float>()));
  softmaxColumns(scores);
  return decodeColumns(scores, alphabet_);
}

}  // namespace plate
