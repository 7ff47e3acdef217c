// Cutting rendered plates into characters when the located box holds only
// part of the plate, as a shadow or a faded end gives.
#include "DevSet.h"
#include "PlateSegmenter.h"
#include "RenderedSamples.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <map>
#include <string>

namespace {

using plate_test::kData;

std::map<std::string, cv::Rect> plateRectangles() {
  std::map<std::string, cv::Rect> plates;
  for (const plate_test::Sample& s : plate_test::samples()) plates[s.file] = s.plate;
  return plates;
}

// A cut covering the plate, none of whose character cells is cut short at
// the edge of the box (the province cell is wider by design).
bool cutsWholePlate(const std::vector<plate::SegmentedPlate>& cuts, const cv::Rect& plate) {
  return std::any_of(cuts.begin(), cuts.end(), [&](const plate::SegmentedPlate& cut) {
    int narrowest = cut.characters[1].cols, widest = narrowest;
    for (std::size_t c = 2; c < cut.characters.size(); ++c) {
      narrowest = std::min(narrowest, cut.characters[c].cols);
      widest = std::max(widest, cut.characters[c].cols);
    }
    return plate::overlapRatio(cut.bounds, plate) >= 0.85 && narrowest * 10 >= widest * 9;
  });
}

struct PartCase {
  std::string file;
  double from;  // where the box begins, in plate widths
};

TEST(PlateSegmenter, CutsTheWholePlateFromABoxOnPartOfIt) {
  // Boxes on 85 % of the plate, missing its right or its left end. Not
  // among them: the left part of plate-3, whose 川 gives three strokes on
  // which a layout shifted by one slot fits as well as the true one.
  const std::vector<PartCase> cases = {
      {"plate-1.jpg", 0.0},  {"plate-1.jpg", 0.15}, {"plate-2.jpg", 0.0},
      {"plate-2.jpg", 0.15}, {"plate-3.jpg", 0.15}, {"plate-4.jpg", 0.0},
      {"plate-4.jpg", 0.15}};
  const auto plates = plateRectangles();
  for (const PartCase& c : cases) {
    SCOPED_TRACE(c.file + (c.from == 0 ? ", left part" : ", right part"));
    const cv::Mat picture = cv::imread(kData + "/" + c.file);
    ASSERT_FALSE(picture.empty());
    const cv::Rect plate = plates.at(c.file);
    const float width = 0.85f * static_cast<float>(plate.width);
    const cv::Point2f centre(static_cast<float>(plate.x + c.from * plate.width) + width / 2,
                             static_cast<float>(plate.y) + static_cast<float>(plate.height) / 2);
    const plate::PlateCandidate part{
        cv::RotatedRect(centre, cv::Size2f(width, static_cast<float>(plate.height)), 0),
        plate::PlateColour::Blue};
    EXPECT_TRUE(cutsWholePlate(plate::segmentPlate(picture, part), plate));
  }
}

}  // namespace
