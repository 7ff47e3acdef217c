// The rendered scene of each kind in data/ (kind-*.jpg, listed in kinds.txt
// by plate-render-samples): one of every kind, each text valid for its kind,
// each picture readable with its plate inside it.
#include "dataset/PlateKind.h"
#include "tests/plate-engine/RenderedSamples.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <set>

namespace {

using plate_test::kData;

TEST(KindSamples, OneValidPlateOfEveryKind) {
  const auto all = plate_test::kindSamples();
  std::set<dataset::PlateKind> seen;
  for (const auto& s : all) {
    SCOPED_TRACE(s.file);
    const auto kind = dataset::kindNamed(s.kind);
    ASSERT_TRUE(kind.has_value());
    EXPECT_TRUE(seen.insert(*kind).second) << "a second picture of the kind";
    EXPECT_TRUE(dataset::isValidPlateText(*kind, s.text));
    const cv::Mat picture = cv::imread(kData + "/" + s.file, cv::IMREAD_COLOR);
    ASSERT_FALSE(picture.empty());
    EXPECT_GT(s.plate.area(), 0);
    EXPECT_EQ(s.plate & cv::Rect(0, 0, picture.cols, picture.rows), s.plate);
  }
  EXPECT_EQ(seen.size(), dataset::allPlateKinds().size());
}

}  // namespace
