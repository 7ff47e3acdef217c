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

// The rows of a list in data/: file, kind (when withKind), text, rectangle.
inline std::vector<Sample> readList(const std::string& name, bool withKind) {
  std::vector<Sample> all;
  std::ifstream in(kData + "/" + name);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    Sample s;
    row >> s.file;
    if (withKind) row >> s.kind;
    row >> s.text;
    int left = 0, top = 0, right = 0, bottom = 0;
    row >> left >> top >> right >> bottom;
    s.plate = cv::Rect(cv::Point(left, top), cv::Point(right, bottom));
    all.push_back(s);
  }
  return all;
}

inline std::vector<Sample> samples() { return readList("samples.txt", false); }
inline std::vector<Sample> kindSamples() { return readList("kinds.txt", true); }

}  // namespace plate_test
