// What each of the library's calls searches, with a fake detector that finds
// the white box of a picture and a reader that reads every plate as one
// text: the two fields of a frame, the region first, the bottom-up frame.
#include "common/gbk/Gbk.h"
#include "engine/EngineLimits.h"
#include "plate-engine/src/Engine.h"
#include "tests/plate-engine/FakeStages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

using plate_test::FakeDetector;
using plate_test::FakeReader;
using plate_test::plateAt;
using plate_test::readingOf;

// The white boxes of a picture at least minHeight rows high, as plates.
std::vector<plate::DetectedPlate> whiteBoxes(const cv::Mat& bgr, int minHeight) {
  cv::Mat grey, white;
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  cv::threshold(grey, white, 200, 255, cv::THRESH_BINARY);
  std::vector<std::vector<cv::Point>> outlines;
  cv::findContours(white, outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  std::vector<plate::DetectedPlate> plates;
  for (const auto& outline : outlines) {
    const cv::Rect box = cv::boundingRect(outline);
    if (box.height >= minHeight) plates.push_back(plateAt(box));
  }
  return plates;
}

class EngineCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    reader.readings.assign(64, readingOf("粤B12345"));
  }
  // Finds white boxes at least minHeight rows high.
  plate::Engine engineFinding(int minHeight) {
    detector.answer = [minHeight](const cv::Mat& bgr) { return whiteBoxes(bgr, minHeight); };
    return plate::Engine(recognizer);
  }

  FakeDetector detector;
  FakeReader reader;
  plate::Recognizer recognizer{detector, detector, reader, [] {
                                          plate::EngineSettings s;
                                          s.acceptScore = 0.1;
                                          return s;
                                        }()};
  TempDir dir;
};

TEST_F(EngineCalls, TwoFieldModesAlsoSearchEachHalfStretchedToFullHeight) {
  // A box 40 rows high in the lower half: only a stretched field shows it
  // 80 rows high, which is all the detector takes.
  cv::Mat picture(300, 400, CV_8UC3, cv::Scalar::all(60));
  picture(cv::Rect(100, 200, 150, 40)).setTo(cv::Scalar::all(255));
  const plate::Engine engine = engineFinding(70);
  for (const int mode : {5, 11, 12}) {
    const auto r = engine.recognisePicture(plate::Picture{picture, picture.size()}, mode);
    EXPECT_EQ(gbk::toUtf8(r.text), "粤B12345") << mode;
    EXPECT_EQ(r.bounds, cv::Rect(100, 200, 150, 40)) << mode;
  }
  for (const int mode : {4, 100, 107, 108})
    EXPECT_EQ(engine.recognisePicture(plate::Picture{picture, picture.size()}, mode).text, "")
        << mode;
}

// A JPEG of 800 x 301 decoded at half size is 400 x 151 (libjpeg rounds up):
// each side is scaled back by its own ratio, and a plate on the bottom edge
// ends on the file's last row.
TEST_F(EngineCalls, BoundsOfAPictureDecodedAtReducedSizeAreInTheFilesPixelsWithinIt) {
  cv::Mat decoded(151, 400, CV_8UC3, cv::Scalar::all(60));
  decoded(cv::Rect(100, 121, 150, 30)).setTo(cv::Scalar::all(255));
  const plate::Engine engine = engineFinding(10);
  const auto r = engine.recognisePicture(plate::Picture{decoded, cv::Size(800, 301)}, 4);
  EXPECT_EQ(r.bounds, cv::Rect(cv::Point(200, 241), cv::Point(500, 301)));
}

TEST_F(EngineCalls, TheRegionIsSearchedFirstAndTheWholePictureAfter) {
  cv::Mat picture(300, 400, CV_8UC3, cv::Scalar::all(60));
  picture(cv::Rect(20, 20, 100, 30)).setTo(cv::Scalar::all(255));
  picture(cv::Rect(250, 200, 100, 30)).setTo(cv::Scalar::all(255));
  const std::string path = (dir.path() / "two plates.png").string();
  ASSERT_TRUE(cv::imwrite(path, picture));
  const plate::Engine engine = engineFinding(10);
  const auto inRegion = engine.recogniseFileInRegion(gbk::fromUtf8(path), {200, 150, 200, 150});
  EXPECT_EQ(inRegion.bounds, cv::Rect(250, 200, 100, 30));
  // A region without a plate: the whole picture.
  const auto outside = engine.recogniseFileInRegion(gbk::fromUtf8(path), {150, 60, 80, 60});
  EXPECT_EQ(gbk::toUtf8(outside.text), "粤B12345");
}

TEST_F(EngineCalls, TheFrameIsReadTopRowFirstFromItsBottomUpRows) {
  std::vector<unsigned char> pixels(engine::kPixelBufferSize, 60);
  // Rows 10..29 from the top are the last rows of the buffer.
  for (int row = 10; row < 30; ++row) {
    const std::size_t bufferRow = static_cast<std::size_t>(engine::kFrameHeight - 1 - row);
    for (int x = 300; x < 420; ++x)
      for (int c = 0; c < 3; ++c)
        pixels[bufferRow * engine::kFrameRowBytes + static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c)] = 255;
  }
  const plate::Engine engine = engineFinding(10);
  const auto r = engine.recogniseFrame(pixels.data());
  EXPECT_EQ(r.bounds, cv::Rect(300, 10, 120, 20));
  EXPECT_GT(r.confidence, 0);
}

}  // namespace
