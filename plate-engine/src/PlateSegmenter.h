// Cutting a plate candidate into its seven characters. The candidate is
// turned upright and scaled to a fixed height; character strokes are found
// by thresholding; the fixed layout of a plate (seven characters of equal
// pitch, a wider gap after the second) is fitted to them, so that broken or
// missing strokes do not shift the cut.
#pragma once

#include "PlateLocator.h"

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

namespace plate {

inline constexpr int kPlateCharacters = 7;

struct SegmentedPlate {
  std::vector<cv::Mat> characters;  // grey, characters bright on dark
  cv::Rect bounds;                  // the plate, in pixels of the picture
  cv::RotatedRect layoutBox;        // the plate where the layout puts it, turned
  int matchedSlots = 0;             // character positions backed by strokes
};

// The candidate cut along each plausible layout, the best fitting first;
// empty when it shows no row of characters.
std::vector<SegmentedPlate> segmentPlate(const cv::Mat& bgr,
                                         const PlateCandidate& candidate);

}  // namespace plate
