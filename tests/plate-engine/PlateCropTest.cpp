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

namespace {

// The grey two-row crop of a 200 x 100 plate at (50, 50) on white, with
// dark marks.
cv::Mat twoRowCropWithMarks(std::initializer_list<cv::Rect> marks) {
  cv::Mat picture(200, 300, CV_8UC3, cv::Scalar::all(255));
  for (const cv::Rect& mark : marks) cv::rectangle(picture, mark, cv::Scalar::all(0), cv::FILLED);
  const plate::PlateCorners corners = {cv::Point2f(50, 50), cv::Point2f(250, 50),
                                       cv::Point2f(250, 150), cv::Point2f(50, 150)};
  cv::Mat grey;
  cv::cvtColor(plate::twoRowPlateCrop(picture, corners), grey, cv::COLOR_BGR2GRAY);
  return grey;
}

// The mean of the crop's columns x to x + width.
double meanOfColumns(const cv::Mat& grey, int x, int width) {
  return cv::mean(grey(cv::Rect(x, 0, width, grey.rows)))[0];
}

constexpr int kUpperRowWidth = plate::kCropWidth * 3 / 7;

// A double-row plate's rows side by side: what stands in the upper row
// lies in the left three sevenths of the crop, the lower row to its right.
TEST(PlateCrop, PutsADoubleRowPlatesUpperRowBeforeItsLowerRow) {
  // A mark in the upper row's right half, another at the lower row's left end.
  const cv::Mat grey = twoRowCropWithMarks({cv::Rect(155, 55, 90, 28), cv::Rect(55, 100, 25, 45)});
  ASSERT_EQ(grey.size(), cv::Size(plate::kCropWidth, plate::kCropHeight));
  const int upper = kUpperRowWidth;
  // The upper row's mark: its right half, not its left.
  EXPECT_LT(meanOfColumns(grey, upper / 2, upper / 2), meanOfColumns(grey, 0, upper / 2) - 40);
  // The lower row's mark: just right of the upper row, not at the far right.
  EXPECT_LT(meanOfColumns(grey, upper, 12),
            meanOfColumns(grey, plate::kCropWidth - 24, 24) - 40);
}

// The upper row's two characters stand in the middle of a double-row plate:
// its ends are left out, so that they do not squeeze the characters thin.
TEST(PlateCrop, KeepsOnlyTheMiddleOfADoubleRowPlatesUpperRow) {
  // A mark at the upper row's left end (rivet and ground), another at its
  // middle (a character).
  const cv::Mat grey = twoRowCropWithMarks({cv::Rect(52, 55, 20, 28), cv::Rect(130, 52, 40, 34)});
  const int upper = kUpperRowWidth;
  // The left end's mark is cut away; the middle's fills the upper part's middle.
  EXPECT_GT(meanOfColumns(grey, 0, upper / 5), 200);
  EXPECT_LT(meanOfColumns(grey, upper * 2 / 5, upper / 5), 140);
}

}  // namespace
