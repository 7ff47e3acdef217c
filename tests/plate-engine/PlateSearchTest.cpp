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

// The green mask takes only part of a new-energy plate: a small car's
// plate fades to white at the top, a large vehicle's has a yellow left end.
TEST(PlateSearch, FindsTheWholeOfANewEnergyPlate) {
  const cv::Scalar green(90, 200, 40), paleTop(235, 250, 230), yellow(0, 200, 230);  // BGR
  struct Case {
    std::string name;
    cv::Rect notGreen;  // of the plate below
  };
  const cv::Rect plate(100, 100, 240, 70);
  const std::vector<Case> cases = {
      {"small car, pale top", {100, 100, 240, 25}},
      {"large vehicle, yellow end", {100, 100, 68, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cv::Mat picture(300, 440, CV_8UC3, cv::Scalar::all(110));
    cv::rectangle(picture, plate, green, cv::FILLED);
    cv::rectangle(picture, c.notGreen, c.notGreen.height < plate.height ? paleTop : yellow,
                  cv::FILLED);
    for (int i = 0; i < 8; ++i)
      cv::rectangle(picture, {108 + 29 * i, 110, 18, 50}, cv::Scalar::all(20), cv::FILLED);
    plate::PlateSearch search(picture);
    const auto candidates = search.byColour();
    EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(), [&](const auto& candidate) {
      const cv::Rect box = candidate.box.boundingRect();
      return (box & plate).area() >= 0.8 * (box | plate).area();
    }));
  }
}

TEST(PlateSearch, TooSmallAPictureHasNoCandidates) {
  plate::PlateSearch search(cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(90)));
  EXPECT_TRUE(search.byColour().empty());
  EXPECT_TRUE(search.byEdgesAndFaintColour({}).empty());
}

}  // namespace
