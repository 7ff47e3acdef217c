// The two steps of the plate search on the rendered plate of each kind: a
// plate of plate colour is found by the first, a white or black one only by
// the second, and findPlateCandidates gives both steps' candidates.
#include "PlateLocator.h"
#include "RenderedSamples.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using plate_test::kData;
using plate_test::kindSamples;

bool coversPlate(const std::vector<plate::PlateCandidate>& candidates, const cv::Rect& plate) {
  return std::any_of(candidates.begin(), candidates.end(), [&](const plate::PlateCandidate& c) {
    const cv::Rect box = c.box.boundingRect();
    return (box & plate).area() >= 0.5 * (box | plate).area();
  });
}

TEST(PlateSearch, FindsPlatesOfPlateColourFirstAndTheRestAfter) {
  struct Case {
    std::string kind;
    bool byColour;
  };
  const std::vector<Case> cases = {
      {"blue", true},     {"yellow", true},          {"green-small", true},
      {"police", false},  {"hong-kong-macau", false}, {"embassy", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto samples = kindSamples();
    const auto sample = std::find_if(samples.begin(), samples.end(),
                                     [&](const auto& s) { return s.kind == c.kind; });
    ASSERT_NE(sample, samples.end());
    const cv::Mat picture = cv::imread(kData + "/" + sample->file);
    ASSERT_FALSE(picture.empty());

    plate::PlateSearch search(picture);
    const auto first = search.byColour();
    const auto rest = search.byEdgesAndFaintColour(first);
    EXPECT_EQ(coversPlate(first, sample->plate), c.byColour);
    EXPECT_TRUE(coversPlate(first, sample->plate) || coversPlate(rest, sample->plate));

    std::vector<cv::Point2f> both, all;
    for (const auto& step : {first, rest})
      for (const auto& candidate : step) both.push_back(candidate.box.center);
    for (const auto& candidate : plate::findPlateCandidates(picture))
      all.push_back(candidate.box.center);
    EXPECT_EQ(all, both);
  }
}

// A double-row plate is 2 to 1; seen from aside, its box is narrower.
TEST(PlateSearch, FindsADoubleRowPlateSeenFromTheSide) {
  cv::Mat picture(300, 400, CV_8UC3, cv::Scalar::all(110));
  const cv::Rect plate(120, 100, 150, 95);
  cv::rectangle(picture, plate, cv::Scalar(0, 200, 230), cv::FILLED);  // yellow, BGR
  // Two small characters above, five large ones below.
  for (const int x : {165, 205})
    cv::rectangle(picture, {x, 108, 18, 22}, cv::Scalar::all(20), cv::FILLED);
  for (int i = 0; i < 5; ++i)
    cv::rectangle(picture, {128 + 28 * i, 140, 20, 44}, cv::Scalar::all(20), cv::FILLED);
  plate::PlateSearch search(picture);
  EXPECT_TRUE(coversPlate(search.byColour(), plate));
}

TEST(PlateSearch, TooSmallAPictureHasNoCandidates) {
  plate::PlateSearch search(cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(90)));
  EXPECT_TRUE(search.byColour().empty());
  EXPECT_TRUE(search.byEdgesAndFaintColour({}).empty());
}

}  // namespace
