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

cv::Mat plateCrop(const cv::Mat& bgr, const PlateCorners& corners) {
  const float left = kMarginAcross * kCropWidth, top = kMarginAlong * kCropHeight;
  const cv::Point2f target[4] = {
      {left, top},
      {kCropWidth - left, top},
      {kCropWidth - left, kCropHeight - top},
      {left, kCropHeight - top}};
  const cv::Mat warp = cv::getPerspectiveTransform(corners.data(), target);
  cv::Mat crop;
  cv::warpPerspective(bgr, crop, warp, cv::Size(kCropWidth, kCropHeight), cv::INTER_LINEAR,
                      cv::BORDER_REPLICATE);
  return crop;
}

}  // namespace plate
