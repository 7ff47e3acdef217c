// A labelled scene's plates are covered, or the scene is said not to be
// coverable: it never comes back as plate-free while a plate still shows.
#include "training/CoverPlate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using training::SceneCover;

training::PlateLabel plate(const cv::Rect& bounds) { return {"京A88731", "blue", bounds}; }

// A grey picture with a blue rectangle at each plate's bounds.
cv::Mat sceneWith(const cv::Size& size, const std::vector<training::PlateLabel>& plates) {
  cv::Mat bgr(size, CV_8UC3, cv::Scalar(120, 120, 120));
  for (const auto& p : plates)
    if (!p.bounds.empty()) bgr(p.bounds).setTo(cv::Scalar(200, 40, 10));
  return bgr;
}

TEST(CoverScene, CoversEveryPlateOrSaysWhyNot) {
  struct Case {
    std::string name;
    cv::Size size;
    training::LabelledPhoto photo;
    SceneCover outcome;
  };
  const std::vector<Case> cases = {
      {"a plate with picture above it", {400, 300}, {"a.jpg", {plate({150, 200, 100, 30})}},
       SceneCover::Covered},
      {"a plate at the top", {400, 300}, {"b.jpg", {plate({150, 0, 100, 30})}},
       SceneCover::Covered},
      // No room for a whole patch above, none at all below.
      {"a plate at the bottom of a short picture", {140, 60},
       {"c.jpg", {plate(cv::Rect(cv::Point(22, 21), cv::Point(118, 60)))}}, SceneCover::Covered},
      {"two plates", {400, 300},
       {"d.jpg", {plate({20, 200, 100, 30}), plate({250, 100, 100, 30})}}, SceneCover::Covered},
      {"a crop", {140, 44}, {"e.jpg", {plate({})}}, SceneCover::NotAScene},
      {"a plate without its rectangle", {400, 300},
       {"f.jpg", {plate({150, 200, 100, 30}), plate({})}}, SceneCover::CannotCover},
      {"a row skipped", {400, 300}, {"g.jpg", {plate({150, 200, 100, 30})}, true},
       SceneCover::CannotCover},
      {"a plate as large as the picture", {100, 30}, {"h.jpg", {plate({0, 0, 100, 30})}},
       SceneCover::CannotCover},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cv::Mat bgr = sceneWith(c.size, c.photo.plates);
    EXPECT_EQ(training::coverScene(c.photo, bgr), c.outcome);
    if (c.outcome != SceneCover::Covered) continue;
    for (const auto& p : c.photo.plates) {
      const cv::Scalar left = cv::mean(bgr(p.bounds));
      EXPECT_NEAR(left[0], 120, 1) << "blue left inside the plate's bounds";
      EXPECT_NEAR(left[2], 120, 1);
    }
  }
}

}  // namespace
