// Plate-free pictures for measuring how often an engine reads a plate where
// there is none: a plate is covered by the patch of picture just above it.
#pragma once

#include <opencv2/core.hpp>

namespace training {

// Covers the plate whose extent in the picture is `plate`, widened a little
// for its frame, with the picture just above it (below it when the plate
// touches the top).
void coverPlate(cv::Mat& bgr, const cv::Rect& plate);

}  // namespace training
