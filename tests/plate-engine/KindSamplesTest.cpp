// The rendered scene of each kind in data/ (kind-*.jpg, listed in kinds.txt
// by plate-render-samples): one of every kind, each text valid for its kind,
// each picture readable with its plate inside it.
#include "PlateKind.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kData = PLATE_TEST_DATA;

TEST(KindSamples, OneValidPlateOfEveryKind) {
  std::ifstream list(kData + "/kinds.txt");
  ASSERT_TRUE(list) << kData << "/kinds.txt: missing";
  std::set<plate::PlateKind> seen;
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream row(line);
    std::string file, kindName, text;
    int left = 0, top = 0, right = 0, bottom = 0;
    row >> file >> kindName >> text >> left >> top >> right >> bottom;
    SCOPED_TRACE(line);
    const auto kind = plate::kindNamed(kindName);
    ASSERT_TRUE(kind.has_value());
    EXPECT_TRUE(seen.insert(*kind).second) << "a second picture of the kind";
    EXPECT_TRUE(plate::isValidPlateText(*kind, text));
    const cv::Mat picture = cv::imread(kData + "/" + file, cv::IMREAD_COLOR);
    ASSERT_FALSE(picture.empty());
    const cv::Rect plate(cv::Point(left, top), cv::Point(right, bottom));
    EXPECT_GT(plate.area(), 0);
    EXPECT_EQ(plate & cv::Rect(0, 0, picture.cols, picture.rows), plate);
  }
  EXPECT_EQ(seen.size(), plate::allPlateKinds().size());
}

}  // namespace
