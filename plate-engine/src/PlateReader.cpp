#include "plate-engine/src/PlateReader.h"

#include "plate-engine/src/NetworkFile.h"
#include "plate-engine/src/Rectifier.h"
#include "plate-engine/src/SecondOpinion.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace plate {
namespace {

std::vector<std::string> readAlphabet(const std::string& file) {
  requireRegularFile(file);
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

std::vector<DecodedClass> decodeClasses(const cv::Mat& likelihoods) {
  std::vector<DecodedClass> decoded;
  int previous = 0;
  for (int c = 0; c < likelihoods.cols; ++c) {
    int best = 0;
    for (int k = 1; k < likelihoods.rows; ++k)
      if (likelihoods.at<float>(k, c) > likelihoods.at<float>(best, c)) best = k;
    if (best != 0 && best != previous) {
      decoded.push_back({best, c});
    } else if (best != 0 && best == previous &&
               likelihoods.at<float>(best, c) > likelihoods.at<float>(best, decoded.back().column)) {
      decoded.back().column = c;
    }
    previous = best;
  }
  return decoded;
}

Reading decodeColumns(const cv::Mat& likelihoods, const std::vector<std::string>& alphabet) {
  Reading reading;
  for (const DecodedClass& d : decodeClasses(likelihoods)) {
    if (static_cast<std::size_t>(d.classIndex) > alphabet.size()) continue;
    reading.characters.push_back(alphabet[static_cast<std::size_t>(d.classIndex) - 1]);
    reading.probabilities.push_back(likelihoods.at<float>(d.classIndex, d.column));
    if (reading.characters.size() == 1)
      reading.firstAlternatives = alternativesAt(likelihoods.col(d.column), alphabet);
  }
  return reading;
}

std::vector<Alternative> alternativesAt(const cv::Mat& column, const std::vector<std::string>& alphabet) {
  std::vector<Alternative> alternatives;
  const int classes = std::min(column.rows - 1, static_cast<int>(alphabet.size()));
  for (int k = 1; k <= classes; ++k)
    alternatives.push_back({alphabet[static_cast<std::size_t>(k) - 1], column.at<float>(k, 0)});
  return alternatives;
}

NetworkReader::NetworkReader(const std::string& onnxFile, const std::string& secondOnnxFile,
                             const std::string& alphabetFile, double secondOpinionBelow)
    : net_(loadNetwork(onnxFile)),
      second_(loadNetwork(secondOnnxFile)),
      alphabet_(readAlphabet(alphabetFile)),
      secondOpinionBelow_(secondOpinionBelow) {
  // Each network must answer for the alphabet they come with.
  const cv::Mat probe(kReaderHeight, kReaderWidth, CV_8UC3, cv::Scalar::all(128));
  for (auto [net, file] : {std::pair{&net_, &onnxFile}, std::pair{&second_, &secondOnnxFile}}) {
    cv::Mat out;
    try {
      net->setInput(cv::dnn::blobFromImage(probe, 1.0 / 255.0));
      out = net->forward();
    } catch (const cv::Exception& e) {
      throw std::runtime_error(*file + ": cannot run on a plate (" + e.msg + ")");
    }
    if (out.dims != 4 || out.size[1] != static_cast<int>(alphabet_.size()) + 1)
      throw std::runtime_error(*file + ": gives " + std::to_string(out.dims == 4 ? out.size[1] : 0) +
                               " classes, but " + alphabetFile + " lists " +
                               std::to_string(alphabet_.size()) + " characters and the blank");
  }
}

cv::Mat NetworkReader::likelihoods(cv::dnn::Net& net, const cv::Mat& rectifiedBgr) {
  net.setInput(cv::dnn::blobFromImage(rectifiedBgr, 1.0 / 255.0));
  const cv::Mat out = net.forward();  // 1 x classes x 1 x columns
  cv::Mat scores = cv::Mat(out.size[1], out.size[3], CV_32F, const_cast<float*>(out.ptr<float>())).clone();
  softmaxColumns(scores);
  return scores;
}

Reading NetworkReader::read(const cv::Mat& rectifiedBgr) const {
  return readWithSecondOpinion([&] { return likelihoods(net_, rectifiedBgr); },
                               [&] { return likelihoods(second_, rectifiedBgr); }, alphabet_,
                               secondOpinionBelow_);
}

}  // namespace plate
