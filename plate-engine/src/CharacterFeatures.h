// The feature vector of one character image: HOG over a fixed-size copy plus
// a coarse picture of its brightness. Training and recognition share it.
#pragma once

#include <opencv2/core.hpp>

namespace plate {

// A single row of CV_32F values; the character is grey, bright on dark.
cv::Mat characterFeatures(const cv::Mat& character);

int characterFeatureCount();

}  // namespace plate
