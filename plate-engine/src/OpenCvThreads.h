// OpenCV's worker threads set for the length of a scope and restored after,
// so that each of the library's calls runs on one thread without changing
// the setting its host process chose.
#pragma once

#include <opencv2/core/utility.hpp>

namespace plate {

class OpenCvThreads {
 public:
  explicit OpenCvThreads(int threads) : previous_(cv::getNumThreads()) {
    cv::setNumThreads(threads);
  }
  ~OpenCvThreads() { cv::setNumThreads(previous_); }
  OpenCvThreads(const OpenCvThreads&) = delete;
  OpenCvThreads& operator=(const OpenCvThreads&) = delete;

 private:
  int previous_;
};

}  // namespace plate
