// The rendered test pictures in data/ (made by plate-render-samples):
// samples.txt gives each picture's file, text and plate rectangle;
// kinds.txt gives the same of one picture of each kind, with its kind.
#pragma once

#include <opencv2/core.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace plate_test {

inline const std::string kData = PLATE_TEST_DATA;

struct Sample {
  std::string file, text;  // UTF-8
  cv::Rect plate;
  std::string kind;  // kinds.txt only
};

inline cv::Rect rectangleOf(std::istringstream& row) {
  int left = 0, top = 0, right = 0, bottom = 0;
  row >> left >> top >> right >> bottom;
  return cv::Rect(cv::Point(left, top), cv::Point(right, bottom));
}

inline std::vector<Sample> samples() {
  std::vector<Sample> all;
  std::ifstream in(kData + "/samples.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    Sample s;
    row >> s.file >> s.text;
    s.plate = rectangleOf(row);
    all.push_back(s);
  }
  return all;
}

inline std::vector<Sample> kindSamples() {
  std::vector<Sample> all;
  std::ifstream in(kData + "/kinds.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    Sample s;
    row >> s.file >> s.kind >> s.text;
    s.plate = rectangleOf(row);
    all.push_back(s);
  }
  return all;
}

}  // namespace plate_test
