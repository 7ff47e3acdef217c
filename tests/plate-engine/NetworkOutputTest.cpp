// Reading the networks' outputs: the detector's grid of cells into plates,
// the reader's columns into characters, and two readers' columns together.
#include "plate-engine/src/PlateDetector.h"
#include "plate-engine/src/PlateReader.h"
#include "plate-engine/src/SecondOpinion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A wide picture's grid: fewer rows than columns.
constexpr int kRows = 6, kColumns = 9;
// Input pixels a cell.
constexpr int kStride = 16;

// A detector output of kRows x kColumns cells, all cold.
cv::Mat coldOutput() {
  const int shape[] = {1, 10, kRows, kColumns};
  cv::Mat out(4, shape, CV_32F, cv::Scalar(0));
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x) out.ptr<float>(0, 0)[y * kColumns + x] = -10;
  return out;
}

float& cell(cv::Mat& out, int channel, int y, int x) {
  return out.ptr<float>(0, channel)[y * kColumns + x];
}

TEST(DetectorOutput, EachLocalPeakAboveTheThresholdIsAPlateWithItsCorners) {
  cv::Mat out = coldOutput();
  cell(out, 0, 2, 3) = 3.0f;   // a peak
  cell(out, 0, 2, 4) = 1.0f;   // its shoulder: not a plate of its own
  cell(out, 0, 5, 8) = 0.5f;   // a weaker peak, in the last cell
  cell(out, 0, 0, 5) = -2.0f;  // below the threshold
  const float offsets[8] = {-2, -1, 2, -1, 2, 1, -2, 1};
  for (int k = 0; k < 8; ++k) cell(out, 1 + k, 2, 3) = offsets[k];
  cell(out, 9, 2, 3) = 4.0f;

  const auto plates = plate::decodeDetections(out, 0.3f, kRows * kStride);
  ASSERT_EQ(plates.size(), 2u);
  const float cx = 3.5f * kStride, cy = 2.5f * kStride;
  const float u = plate::NetworkDetector::kUnit;
  EXPECT_FLOAT_EQ(plates[0].corners[0].x, cx - 2 * u);
  EXPECT_FLOAT_EQ(plates[0].corners[0].y, cy - u);
  EXPECT_FLOAT_EQ(plates[0].corners[2].x, cx + 2 * u);
  EXPECT_FLOAT_EQ(plates[0].corners[2].y, cy + u);
  EXPECT_NEAR(plates[0].score, 1 / (1 + std::exp(-3.0f)), 1e-6);
  EXPECT_GT(plates[0].doubleRow, 0.98f);
  EXPECT_LT(plates[1].score, plates[0].score);
  EXPECT_FLOAT_EQ(plates[1].corners[0].x, 8.5f * kStride);
  EXPECT_FLOAT_EQ(plates[1].corners[0].y, 5.5f * kStride);
  EXPECT_EQ(plates[0].bounds(), cv::Rect(static_cast<int>(cx - 2 * u), static_cast<int>(cy - u),
                                         static_cast<int>(4 * u), static_cast<int>(2 * u)));
}

TEST(DetectorOutput, AColdPictureHasNoPlates) {
  EXPECT_TRUE(plate::decodeDetections(coldOutput(), 0.3f, kRows * kStride).empty());
}

// Likelihoods of classes 0 (blank), 1 (A), 2 (B) over columns, each column
// one class at the given probability and the rest shared.
cv::Mat columns(const std::vector<std::pair<int, float>>& best) {
  cv::Mat m(3, static_cast<int>(best.size()), CV_32F);
  for (int c = 0; c < m.cols; ++c)
    for (int k = 0; k < 3; ++k)
      m.at<float>(k, c) = k == best[static_cast<std::size_t>(c)].first
                              ? best[static_cast<std::size_t>(c)].second
                              : (1 - best[static_cast<std::size_t>(c)].second) / 2;
  return m;
}

TEST(ReaderOutput, RepeatsMergeBlanksSeparateAndEachCharacterKeepsItsSurestColumn) {
  const std::vector<std::string> alphabet = {"A", "B"};
  const auto r = plate::decodeColumns(
      columns({{0, .9f}, {1, .6f}, {1, .8f}, {0, .9f}, {1, .7f}, {2, .5f}, {0, .9f}}), alphabet);
  EXPECT_EQ(r.text(), "AAB");
  ASSERT_EQ(r.probabilities.size(), 3u);
  EXPECT_FLOAT_EQ(static_cast<float>(r.probabilities[0]), .8f);
  EXPECT_FLOAT_EQ(static_cast<float>(r.probabilities[1]), .7f);
  EXPECT_FLOAT_EQ(static_cast<float>(r.probabilities[2]), .5f);
  // The first character's alternatives are its surest column's classes.
  ASSERT_EQ(r.firstAlternatives.size(), 2u);
  EXPECT_EQ(r.firstAlternatives[0].character, "A");
  EXPECT_FLOAT_EQ(static_cast<float>(r.firstAlternatives[0].probability), .8f);
  EXPECT_EQ(r.firstAlternatives[1].character, "B");
  EXPECT_FLOAT_EQ(static_cast<float>(r.firstAlternatives[1].probability), .1f);
  const auto none = plate::decodeColumns(columns({{0, .9f}, {0, .9f}}), alphabet);
  EXPECT_EQ(none.text(), "");
  EXPECT_TRUE(none.firstAlternatives.empty());
}

constexpr double kUnsureBelow = 0.99;

TEST(SecondOpinion, ASureReadingIsTheFirstNetworksAlone) {
  const std::vector<std::string> alphabet = {"A", "B"};
  bool asked = false;
  const auto r = plate::readWithSecondOpinion(
      [] { return columns({{1, .995f}, {0, .9f}, {2, .999f}}); },
      [&] {
        asked = true;
        return columns({{2, .999f}, {0, .9f}, {2, .999f}});
      },
      alphabet, kUnsureBelow);
  EXPECT_EQ(r.text(), "AB");
  EXPECT_FALSE(asked);
}

TEST(SecondOpinion, EachCharacterIsTheLikeliestOfBothNetworksAtTheirOwnColumns) {
  const std::vector<std::string> alphabet = {"A", "B"};
  // The first is unsure of its first character; the second reads it one
  // column later, surer of another class.
  const auto r = plate::readWithSecondOpinion(
      [] { return columns({{0, .9f}, {1, .6f}, {0, .9f}, {0, .9f}, {2, .995f}}); },
      [] { return columns({{0, .9f}, {0, .9f}, {2, .9f}, {0, .9f}, {2, .995f}}); }, alphabet,
      kUnsureBelow);
  EXPECT_EQ(r.text(), "BB");
  ASSERT_EQ(r.probabilities.size(), 2u);
  EXPECT_FLOAT_EQ(static_cast<float>(r.probabilities[0]), (.2f + .9f) / 2);
  EXPECT_FLOAT_EQ(static_cast<float>(r.probabilities[1]), .995f);
  ASSERT_EQ(r.firstAlternatives.size(), 2u);
  EXPECT_FLOAT_EQ(static_cast<float>(r.firstAlternatives[0].probability), (.6f + .05f) / 2);
}

TEST(SecondOpinion, ReadingsOfDifferentLengthsAreReadFromTheAveragedColumns) {
  const std::vector<std::string> alphabet = {"A", "B"};
  struct Case {
    std::vector<std::pair<int, float>> first, second;
    const char* text;
  };
  for (const Case& c : {
           // The first reads a character fewer.
           Case{{{1, .6f}, {0, .9f}, {0, .9f}}, {{1, .9f}, {0, .9f}, {2, .98f}}, "AB"},
           // The first reads nothing.
           Case{{{0, .9f}, {0, .9f}}, {{1, .99f}, {0, .9f}}, "A"},
       }) {
    const auto r = plate::readWithSecondOpinion([&] { return columns(c.first); },
                                                [&] { return columns(c.second); }, alphabet,
                                                kUnsureBelow);
    EXPECT_EQ(r.text(), c.text);
  }
}

}  // namespace
