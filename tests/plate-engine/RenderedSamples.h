// The rendered test pictures in data/ (made by plate-render-samples):
// samples.txt gives each picture's file, text and plate rectangle.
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
};

inline std::vector<Sample> samples() {
  std::vector<Sample> all;
  std::ifstream in(kData + "/samples.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    Sample s;
    int left = 0, top = 0, right = 0, bottom = 0;
    row >> s.file >> s.text >> left >> top >> right >> bottom;
    s.plate = cv::Rect(cv::Point(left, top), cv::Point(right, bottom));
    all.push_back(s);
  }
  return all;
}

}  // namespace plate_test
