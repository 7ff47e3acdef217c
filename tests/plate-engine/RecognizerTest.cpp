// The stages in a row, with fake detectors and readers: which reading wins,
// which gives no text, and which plates are read in which layout.
#include "plate-engine/src/Recognizer.h"
#include "plate-engine/src/Rectifier.h"
#include "tests/plate-engine/FakeStages.h"

#include <gtest/gtest.h>

namespace {

using plate_test::FakeDetector;
using plate_test::FakeReader;
using plate_test::plateAt;
using plate_test::readingOf;

// A picture with a gradient, so that differently rectified views differ.
const cv::Mat kPicture = [] {
  cv::Mat m(300, 400, CV_8UC3);
  for (int y = 0; y < m.rows; ++y)
    for (int x = 0; x < m.cols; ++x)
      m.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(x / 2), static_cast<uchar>(y / 2), 30);
  return m;
}();

plate::EngineSettings settings() {
  plate::EngineSettings s;
  s.candidates = 3;
  s.scoreBias = 0;
  s.scorePerCharacterLog = 1;
  s.scorePerDetectionLog = 0;
  s.acceptScore = 0.3;  // logistic(log p) = p / (1 + p): a weakest character of 0.43 or more
  s.retryBelowScore = 0;  // no plate is read again, but where a test says so
  return s;
}

struct Case {
  const char* name;
  std::vector<plate::Reading> readings;  // of the three detections, in order
  const char* expected;                  // UTF-8; "" for no text
};

class Verdicts : public ::testing::TestWithParam<Case> {};

TEST_P(Verdicts, TheSurestPlateTextWins) {
  FakeDetector detector;
  detector.answer = [](const cv::Mat&) {
    return std::vector<plate::DetectedPlate>{plateAt({10, 10, 100, 30}, 0.9f),
                                             plateAt({10, 100, 100, 30}, 0.8f),
                                             plateAt({10, 200, 100, 30}, 0.7f)};
  };
  FakeReader reader;
  reader.readings = GetParam().readings;
  const plate::Recognizer recognizer(detector, detector, reader, settings());
  const auto result = recognizer.recognise(kPicture);
  EXPECT_EQ(result ? result->text : "", GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Recognizer, Verdicts,
    ::testing::Values(
        Case{"SurerOfTwoPlates", {readingOf("粤B12345", 0.8), readingOf("京A54321", 0.95)},
             "京A54321"},
        Case{"NoPlatesTextIsSkipped", {readingOf("粤B1234", 0.99), readingOf("WJ12345", 0.99),
                                        readingOf("浙A12345", 0.7)}, "浙A12345"},
        Case{"UnsureReadingsGiveNoText", {readingOf("粤B12345", 0.2), readingOf("京A54321", 0.3)},
             ""},
        Case{"OneWeakCharacterSinksAReading",
             {[] {
                auto r = readingOf("粤B12345", 0.99);
                r.probabilities[3] = 0.1;
                return r;
              }()},
             ""},
        Case{"NothingReadNoText", {}, ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Recognizer, ReadsOnlyTheLikeliestCandidatesAndReportsTheWinnersBox) {
  FakeDetector detector;
  detector.answer = [](const cv::Mat&) {
    std::vector<plate::DetectedPlate> many;
    for (int i = 0; i < 6; ++i) many.push_back(plateAt({10 + 40 * i, 20, 30, 10}, 0.9f - 0.1f * static_cast<float>(i)));
    // A plate that runs off the picture is reported within it.
    many[1] = plateAt({350, 280, 100, 40}, 0.85f);
    return many;
  };
  FakeReader reader;
  reader.readings = {readingOf("粤B12345", 0.6), readingOf("粤B54321", 0.9)};
  const plate::Recognizer recognizer(detector, detector, reader, settings());
  const auto result = recognizer.recognise(kPicture);
  ASSERT_TRUE(result);
  EXPECT_EQ(reader.seen.size(), 3u);
  EXPECT_EQ(result->text, "粤B54321");
  EXPECT_EQ(result->bounds, cv::Rect(350, 280, 50, 20));
}

TEST(Recognizer, ADoubleRowPlateIsRectifiedInTwoRows) {
  // A plate whose upper half is white and lower half black: as one row the
  // reader's input is white above and black below; as two rows the upper
  // row's columns are white and the lower row's black.
  cv::Mat picture(200, 300, CV_8UC3, cv::Scalar::all(128));
  picture(cv::Rect(50, 50, 200, 50)).setTo(cv::Scalar::all(255));
  picture(cv::Rect(50, 100, 200, 50)).setTo(cv::Scalar::all(0));
  for (const float doubleRow : {0.2f, 0.8f}) {
    FakeDetector detector;
    detector.answer = [&](const cv::Mat&) {
      return std::vector<plate::DetectedPlate>{plateAt({50, 50, 200, 100}, 0.9f, doubleRow)};
    };
    FakeReader reader;
    const plate::Recognizer recognizer(detector, detector, reader, settings());
    recognizer.recognise(picture);
    ASSERT_EQ(reader.seen.size(), 1u);
    const cv::Mat& input = reader.seen[0];
    ASSERT_EQ(input.size(), cv::Size(plate::kReaderWidth, plate::kReaderHeight));
    const auto grey = [&](int x, int y) { return input.at<cv::Vec3b>(y, x)[0]; };
    if (doubleRow < 0.5f) {
      EXPECT_GT(grey(100, 5), 200);
      EXPECT_LT(grey(100, 28), 50);
    } else {
      EXPECT_GT(grey(plate::kUpperRowWidth / 2, 16), 200);
      EXPECT_LT(grey(100, 22), 50);
    }
  }
}

// An unsure plate is read again in up to three views, each differently
// rectified, until one is as sure as a plate read once; the surest verdict
// wins. A sure plate is read once. The other layout is one of the views only
// when the detector is unsure of the layout.
TEST(Recognizer, AnUnsurePlateIsReadAgainInOtherViewsUntilOneIsSure) {
  FakeDetector findsNothingClose;
  plate::EngineSettings s = settings();
  s.retryBelowScore = 0.45;  // a weakest character of 0.82 or more
  s.otherLayoutFrom = 0.02f;
  const std::vector<plate::Reading> noneSure = {readingOf("粤B12345", 0.6),
                                                readingOf("粤B12346", 0.7),
                                                readingOf("B12347", 0.99),
                                                readingOf("粤B12348", 0.5)};
  const struct {
    const char* name;
    float doubleRow;
    std::vector<plate::Reading> readings;  // the first view, then the others
    std::size_t views;                     // read in all
    const char* expected;
  } cases[] = {
      {"sure at once", 0.3f, {readingOf("粤B12345", 0.99)}, 1, "粤B12345"},
      {"the second view sure", 0.3f,
       {readingOf("粤B12345", 0.6), readingOf("粤B12346", 0.7), readingOf("粤B12347", 0.99),
        readingOf("粤B12348", 0.99)},
       3, "粤B12347"},
      {"none sure", 0.3f, noneSure, 4, "粤B12346"},
      {"none sure, one row for sure", 0.01f, noneSure, 3, "粤B12346"},
      {"none sure, two rows for sure", 0.99f, noneSure, 3, "粤B12346"},
  };
  for (const auto& c : cases) {
    FakeDetector detector;
    detector.answer = [&](const cv::Mat&) {
      return std::vector<plate::DetectedPlate>{plateAt({100, 100, 160, 50}, 0.9f, c.doubleRow)};
    };
    FakeReader reader;
    reader.readings = c.readings;
    const plate::Recognizer recognizer(detector, findsNothingClose, reader, s);
    const auto result = recognizer.recognise(kPicture);
    EXPECT_EQ(result ? result->text : "", c.expected) << c.name;
    ASSERT_EQ(reader.seen.size(), c.views) << c.name;
    for (std::size_t i = 1; i < c.views; ++i)
      EXPECT_GT(cv::norm(reader.seen[i], reader.seen[i - 1], cv::NORM_L1), 0)
          << c.name << ", view " << i;
  }
  EXPECT_EQ(findsNothingClose.seen.size(), 4u);
}

// Before the other views, an unsure plate is found again in the region
// around it, and read from where the close detector puts it: the found
// plate nearest the first look's, in the picture's pixels. A plate that
// fills much of the picture (a crop) is not looked for again.
TEST(Recognizer, AnUnsurePlateIsFoundAgainInTheRegionAroundIt) {
  FakeDetector detector, close;
  plate::EngineSettings s = settings();
  s.retryBelowScore = 0.45;
  s.otherLayoutFrom = 0;  // every view is read
  close.answer = [](const cv::Mat&) {
    return std::vector<plate::DetectedPlate>{plateAt({0, 0, 20, 10}), plateAt({78, 48, 84, 24})};
  };
  {
    detector.answer = [](const cv::Mat&) {
      return std::vector<plate::DetectedPlate>{plateAt({100, 100, 80, 20})};
    };
    FakeReader reader;
    reader.readings = {readingOf("粤B12345", 0.4), readingOf("粤B12349", 0.99)};
    const plate::Recognizer recognizer(detector, close, reader, s);
    const auto result = recognizer.recognise(kPicture);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, "粤B12349");
    EXPECT_EQ(result->bounds, cv::Rect(98, 98, 84, 24));
    EXPECT_EQ(reader.seen.size(), 2u);  // sure there, so no other view is read
    // One plate width to each side, two and a half heights above and below.
    ASSERT_EQ(close.seen.size(), 1u);
    EXPECT_EQ(close.seen[0], cv::Size(240, 120));
  }
  {
    detector.answer = [](const cv::Mat&) {
      return std::vector<plate::DetectedPlate>{plateAt({10, 10, 300, 80})};
    };
    close.seen.clear();
    FakeReader reader;
    reader.readings = {readingOf("粤B12345", 0.4), readingOf("粤B12346", 0.4),
                       readingOf("粤B12347", 0.4), readingOf("粤B12348", 0.4)};
    const plate::Recognizer recognizer(detector, close, reader, s);
    EXPECT_FALSE(recognizer.recognise(kPicture));
    EXPECT_EQ(reader.seen.size(), 4u);
    EXPECT_TRUE(close.seen.empty());
  }
}

// A province that does not issue the office letter read after it gives way
// to the likeliest province at its column that does, at that province's own
// probability; with none among the alternatives, there is no text.
TEST(Recognizer, AProvinceIsOneThatIssuesTheOfficeLetter) {
  const auto reading = [](const char* text, std::vector<plate::Alternative> alternatives) {
    plate::Reading r = readingOf(text);
    r.firstAlternatives = std::move(alternatives);
    return r;
  };
  const struct {
    plate::Reading reading;
    const char* expected;
  } cases[] = {
      {reading("浙M47110", {{"浙", .5}, {"湘", .45}, {"8", .05}}), "湘M47110"},
      {reading("浙M47110", {{"浙", .9}, {"湘", .06}, {"京", .04}}), ""},  // too unsure
      {reading("浙M47110", {}), ""},
      {reading("浙L47110", {{"浙", .5}, {"湘", .45}}), "浙L47110"},
  };
  for (const auto& c : cases) {
    FakeDetector detector;
    detector.answer = [](const cv::Mat&) {
      return std::vector<plate::DetectedPlate>{plateAt({10, 10, 100, 30})};
    };
    FakeReader reader;
    reader.readings = {c.reading};
    const plate::Recognizer recognizer(detector, detector, reader, settings());
    const auto result = recognizer.recognise(kPicture);
    EXPECT_EQ(result ? result->text : "", c.expected) << c.reading.text();
  }
}

// An armed police reading (WJ, a province, five characters) of a single-row
// plate has its province read again from the plate with the province
// enlarged: a mark where the province stands fills the enlarged view's first
// columns from near its top to near its bottom. The province is taken from
// that view only when it begins with one.
TEST(Recognizer, AnArmedPolicePlatesProvinceIsReadAgainEnlarged) {
  // A 220 x 70 plate at (40, 40), its province's box at 127 to 165 of 440
  // along and 47 to 92 of 140 down.
  cv::Mat picture(200, 300, CV_8UC3, cv::Scalar::all(128));
  picture(cv::Rect(40, 40, 220, 70)).setTo(cv::Scalar::all(255));
  picture(cv::Rect(104, 64, 18, 22)).setTo(cv::Scalar::all(0));
  plate::Reading unsureProvince = readingOf("WJ京12345");
  unsureProvince.probabilities[2] = 0.05;
  struct {
    float doubleRow;
    std::vector<plate::Reading> readings;
    std::size_t views;
    const char* expected;
  } cases[] = {
      {0.2f, {unsureProvince, readingOf("粤12345")}, 2, "WJ粤12345"},
      {0.2f, {unsureProvince, readingOf("12345")}, 2, ""},
      {0.2f, {readingOf("粤B12345")}, 1, "粤B12345"},
      {0.8f, {unsureProvince}, 1, ""},
  };
  for (const auto& c : cases) {
    FakeDetector detector;
    detector.answer = [&](const cv::Mat&) {
      return std::vector<plate::DetectedPlate>{plateAt({40, 40, 220, 70}, 0.9f, c.doubleRow)};
    };
    FakeReader reader;
    reader.readings = c.readings;
    const plate::Recognizer recognizer(detector, detector, reader, settings());
    const auto result = recognizer.recognise(picture);
    EXPECT_EQ(result ? result->text : "", c.expected);
    ASSERT_EQ(reader.seen.size(), c.views) << c.expected;
    if (c.views == 2) {
      const cv::Mat& enlarged = reader.seen[1];
      const int middle = plate::kSmallProvinceWidth / 2;
      EXPECT_LT(enlarged.at<cv::Vec3b>(6, middle)[0], 50);
      EXPECT_LT(enlarged.at<cv::Vec3b>(plate::kReaderHeight - 6, middle)[0], 50);
      const int after = plate::kSmallProvinceWidth + 4;
      EXPECT_GT(enlarged.at<cv::Vec3b>(plate::kReaderHeight / 2, after)[0], 200);
    }
  }
}

TEST(Recognizer, AnEmptyPictureIsNotSearched) {
  FakeDetector detector;
  FakeReader reader;
  const plate::Recognizer recognizer(detector, detector, reader, settings());
  EXPECT_FALSE(recognizer.recognise(cv::Mat()));
  EXPECT_TRUE(detector.seen.empty());
}

}  // namespace
