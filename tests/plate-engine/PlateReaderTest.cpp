// Choosing among the plates a picture shows, with the shipped models, on
// rendered plates (data/).
#include "PlateReader.h"
#include "RenderedSamples.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <string>

namespace {

using plate_test::kData;

// A near car's plate beside a plate far behind, drawn at 60 % of its size
// and read about as clearly (with these models a little more clearly).
TEST(PlateReader, TakesTheNearPlateOverOneFarBehind) {
  const cv::Mat near = cv::imread(kData + "/plate-2.jpg");
  const cv::Mat far = cv::imread(kData + "/plate-1.jpg");
  ASSERT_FALSE(near.empty());
  ASSERT_FALSE(far.empty());
  cv::Mat small;
  cv::resize(far, small, cv::Size(), 0.6, 0.6, cv::INTER_AREA);
  cv::Mat picture(near.rows, near.cols + small.cols, CV_8UC3, cv::Scalar::all(90));
  near.copyTo(picture(cv::Rect(0, 0, near.cols, near.rows)));
  small.copyTo(picture(cv::Rect(near.cols, 0, small.cols, small.rows)));

  const plate::PlateReader reader(PLATE_MODELS);
  const auto farAlone = reader.read(small);
  ASSERT_TRUE(farAlone);
  EXPECT_EQ(farAlone->text, "粤B12345");
  const auto reading = reader.read(picture);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->text, "京A8K7N9");
}

// Rendered scenes (plate-render-set --seed 777) whose plate box leaves an
// end of the plate out: a consulate's red 领, a large new-energy plate's
// yellow province and letter.
TEST(PlateReader, ReadsAPlateWhoseBoxesLeaveAnEndOut) {
  const struct {
    const char* file;
    const char* text;
  } cases[] = {{"consulate-without-its-end.jpg", "贵W1038领"},
               {"green-large-without-its-end.jpg", "宁A07045D"}};
  const plate::PlateReader reader(PLATE_MODELS);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const cv::Mat picture = cv::imread(kData + "/" + c.file);
    ASSERT_FALSE(picture.empty());
    const auto reading = reader.read(picture);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->text, c.text);
  }
}

}  // namespace
