// The upright view of a plate that the sequence reader reads: the plate's
// quadrilateral mapped, with a small margin, onto a fixed-size picture.
#pragma once

#include <opencv2/core.hpp>

#include <array>

namespace plate {

inline constexpr int kCropWidth = 96;
inline constexpr int kCropHeight = 32;

// Corners in the order top left, top right, bottom right, bottom left.
using PlateCorners = std::array<cv::Point2f, 4>;

// The corners of a box, turned so that its long side runs left to right.
PlateCorners cornersOf(const cv::RotatedRect& box);

// kCropWidth x kCropHeight BGR; the margin adds a share of the plate's
// width and height on each side, so that a box cut a little short still
// shows every character.
cv::Mat plateCrop(const cv::Mat& bgr, const PlateCorners& corners);

// Where a plateCrop shows the plate itself, inside the margins.
cv::Rect plateAreaOfCrop();

// The same size and margins for a double-row plate: its upper row (the top
// third) and its lower row side by side, so that the characters stand in
// reading order from left to right.
cv::Mat twoRowPlateCrop(const cv::Mat& bgr, const PlateCorners& corners);

}  // namespace plate
