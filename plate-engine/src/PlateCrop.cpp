#include "PlateCrop.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace plate {
namespace {

constexpr float kMarginAcross = 0.04f;  // of the width, each side
constexpr float kMarginAlong = 0.12f;   // of the height, above and below

}  // namespace

PlateCorners cornersOf(const cv::RotatedRect& box) {
  cv::RotatedRect wide = box;
  if (wide.size.height > wide.size.width) {
    std::swap(wide.size.width, wide.size.height);
    wide.angle += 90;
  }
  while (wide.angle > 90) wide.angle -= 180;
  while (wide.angle < -90) wide.angle += 180;
  const double radians = wide.angle * CV_PI / 180;
  const cv::Point2f along(static_cast<float>(std::cos(radians)),
                          static_cast<float>(std::sin(radians)));
  const cv::Point2f down(-along.y, along.x);
  const cv::Point2f halfWidth = along * (wide.size.width / 2);
  const cv::Point2f halfHeight = down * (wide.size.height / 2);
  return {wide.center - halfWidth - halfHeight, wide.center + halfWidth - halfHeight,
          wide.center + halfWidth + halfHeight, wide.center - halfWidth + halfHeight};
}

namespace {

// The plate's quadrilateral mapped upright onto `size`, with the margins.
cv::Mat upright(const cv::Mat& bgr, const PlateCorners& corners, cv::Size size) {
  const float left = kMarginAcross * static_cast<float>(size.width);
  const float top = kMarginAlong * static_cast<float>(size.height);
  const auto w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  const cv::Point2f target[4] = {{left, top}, {w - left, top}, {w - left, h - top}, {left, h - top}};
  const cv::Mat warp = cv::getPerspectiveTransform(corners.data(), target);
  cv::Mat crop;
  cv::warpPerspective(bgr, crop, warp, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  return crop;
}

}  // namespace

cv::Mat plateCrop(const cv::Mat& bgr, const PlateCorners& corners) {
  return upright(bgr, corners, cv::Size(kCropWidth, kCropHeight));
}

cv::Rect plateAreaOfCrop() {
  const int left = static_cast<int>(std::ceil(kMarginAcross * kCropWidth));
  const int top = static_cast<int>(std::ceil(kMarginAlong * kCropHeight));
  return {left, top, kCropWidth - 2 * left, kCropHeight - 2 * top};
}

cv::Mat twoRowPlateCrop(const cv::Mat& bgr, const PlateCorners& corners) {
  // The upper row holds 75 of the plate's 220 mm; the rows overlap a little
  // in the cut, as a box may be off. Its two characters stand between 110
  // and 330 of the 440 mm: only the middle 60 % of it is kept, the rest
  // being ground and rivets, and it gets three sevenths of the width, so
  // that its small characters are not squeezed thin beside the lower row's
  // five large ones.
  const cv::Mat whole = upright(bgr, corners, cv::Size(kCropWidth * 2, kCropHeight * 3));
  const int plateTop = static_cast<int>(kMarginAlong * static_cast<float>(whole.rows));
  const int plateHeight = whole.rows - 2 * plateTop;
  const int upperEnd = plateTop + plateHeight * 38 / 100;
  const int lowerStart = plateTop + plateHeight * 31 / 100;
  const int plateLeft = static_cast<int>(kMarginAcross * static_cast<float>(whole.cols));
  const int plateWidth = whole.cols - 2 * plateLeft;
  const cv::Range upperColumns(plateLeft + plateWidth * 20 / 100,
                               plateLeft + plateWidth * 80 / 100);
  const int upperWidth = kCropWidth * 3 / 7;
  cv::Mat upper, lower, crop;
  cv::resize(whole(cv::Range(0, upperEnd), upperColumns), upper,
             cv::Size(upperWidth, kCropHeight), 0, 0, cv::INTER_AREA);
  cv::resize(whole.rowRange(lowerStart, whole.rows), lower,
             cv::Size(kCropWidth - upperWidth, kCropHeight), 0, 0, cv::INTER_AREA);
  cv::hconcat(upper, lower, crop);
  return crop;
}

}  // namespace plate
