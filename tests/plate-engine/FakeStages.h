// Stand-ins for the detector and reader stages, scripted by each test.
#pragma once

#include "dataset/PlateAlphabet.h"
#include "plate-engine/src/PlateDetector.h"
#include "plate-engine/src/PlateReader.h"

#include <opencv2/core.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plate_test {

// The plate with these corners' upright box.
inline plate::DetectedPlate plateAt(const cv::Rect& r, float score = 0.9f, float doubleRow = 0) {
  plate::DetectedPlate p;
  p.corners = {cv::Point2f(static_cast<float>(r.x), static_cast<float>(r.y)),
               cv::Point2f(static_cast<float>(r.br().x), static_cast<float>(r.y)),
               cv::Point2f(static_cast<float>(r.br().x), static_cast<float>(r.br().y)),
               cv::Point2f(static_cast<float>(r.x), static_cast<float>(r.br().y))};
  p.score = score;
  p.doubleRow = doubleRow;
  return p;
}

inline plate::Reading readingOf(const std::string& utf8, double probability = 0.99) {
  plate::Reading r;
  r.characters = dataset::splitCharacters(utf8);
  r.probabilities.assign(r.characters.size(), probability);
  return r;
}

class FakeDetector : public plate::PlateDetector {
 public:
  std::function<std::vector<plate::DetectedPlate>(const cv::Mat&)> answer;
  mutable std::vector<cv::Size> seen;

  std::vector<plate::DetectedPlate> detect(const cv::Mat& bgr) const override {
    seen.push_back(bgr.size());
    return answer ? answer(bgr) : std::vector<plate::DetectedPlate>{};
  }
};

// Reads each rectified plate as the next scripted reading.
class FakeReader : public plate::PlateReader {
 public:
  std::vector<plate::Reading> readings;
  mutable std::vector<cv::Mat> seen;

  plate::Reading read(const cv::Mat& rectified) const override {
    seen.push_back(rectified.clone());
    const std::size_t i = seen.size() - 1;
    return i < readings.size() ? readings[i] : plate::Reading{};
  }
};

}  // namespace plate_test
