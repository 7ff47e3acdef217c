// The reader's upright view of a plate box: however OpenCV states a box
// (long side as width or as height, turned either way), the crop shows the
// plate left to right and the right way up.
#include "PlateCrop.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

TEST(PlateCrop, ShowsAPlateLeftToRightWhicheverWayItsBoxIsStated) {
  // A dark bar in the upper left quarter of a 200 x 60 plate centred at
  // (150, 100), so that a mirrored or upside-down crop shows.
  cv::Mat picture(200, 300, CV_8UC3, cv::Scalar::all(255));
  cv::rectangle(picture, cv::Rect(55, 75, 40, 20), cv::Scalar::all(0), cv::FILLED);
  const cv::RotatedRect boxes[] = {
      {{150, 100}, {200, 60}, 0},    {{150, 100}, {60, 200}, 90},
      {{150, 100}, {60, 200}, -90},  {{150, 100}, {200, 60}, 180},
      {{150, 100}, {200, 60}, 3},    {{150, 100}, {60, 200}, -87}};
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.angle);
    cv::Mat grey;
    cv::cvtColor(plate::plateCrop(picture, plate::cornersOf(box)), grey, cv::COLOR_BGR2GRAY);
    ASSERT_EQ(grey.size(), cv::Size(plate::kCropWidth, plate::kCropHeight));
    const int w = plate::kCropWidth / 2, h = plate::kCropHeight / 2;
    const double upperLeft = cv::mean(grey(cv::Rect(0, 0, w, h)))[0];
    EXPECT_LT(upperLeft, cv::mean(grey(cv::Rect(w, 0, w, h)))[0] - 40);
    EXPECT_LT(upperLeft, cv::mean(grey(cv::Rect(0, h, w, h)))[0] - 40);
  }
}

}  // namespace
