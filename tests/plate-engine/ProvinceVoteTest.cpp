// The views of a plate that read every other character alike vote on its
// province; the others have no say.
#include "ProvinceVote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plate::CharacterGuess;
using Reading = std::vector<CharacterGuess>;

// A reading of `text`, every character sure but the province, at `province`.
Reading reading(const std::string& text, double province) {
  Reading r;
  for (const std::string& c : plate::splitCharacters(text))
    r.push_back({c, plate::provincePosition({{c, 1}}) ? province : 1.0});
  return r;
}

TEST(ProvinceVote, FindsTheProvinceAfterWJAndNoneOnAnEmbassyPlate) {
  EXPECT_EQ(plate::provincePosition(reading("粤B12345", 1)), 0u);
  EXPECT_EQ(plate::provincePosition(reading("WJ粤1234X", 1)), 2u);
  EXPECT_EQ(plate::provincePosition(reading("使014578", 1)), std::nullopt);
}

TEST(ProvinceVote, ViewsThatReadTheRestAlikeChooseTheProvince) {
  struct Case {
    std::string name, read;
    std::vector<Reading> views;
    std::string province;
    double probability;
  };
  const std::vector<Case> cases = {
      {"two views outvote the reading", "甘YDC6580",
       {reading("桂YDC6580", 0.8), reading("桂YDC6580", 0.7)}, "桂", 1.5 / 3},
      {"one view backs the reading", "甘YDC6580",
       {reading("甘YDC6580", 0.8), reading("桂YDC6580", 0.9)}, "甘", (0.4 + 0.8) / 3},
      {"a view reading another serial has no say", "甘YDC6580",
       {reading("桂YDC6589", 0.9), reading("桂YDC658", 0.9)}, "甘", 0.4},
      {"on an armed police plate, after WJ", "WJ藏Q15LG",
       {reading("WJ冀Q15LG", 0.6), reading("WJ冀Q15LG", 0.5)}, "冀", 1.1 / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reading voted = reading(c.read, 0.4);
    const auto province = *plate::provincePosition(voted);
    plate::voteOnProvince(voted, c.views);
    EXPECT_EQ(voted[province].label, c.province);
    EXPECT_NEAR(voted[province].probability, c.probability, 1e-9);
    Reading rest = voted;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(province));
    Reading asRead = reading(c.read, 0.4);
    asRead.erase(asRead.begin() + static_cast<std::ptrdiff_t>(province));
    for (std::size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(rest[i].label, asRead[i].label);
  }
}

TEST(ProvinceVote, AReadingWithoutAProvinceStaysAsItIs) {
  Reading embassy = reading("使014578", 0.4);
  plate::voteOnProvince(embassy, {reading("使014578", 1)});
  EXPECT_EQ(embassy[0].label, "使");
  EXPECT_EQ(embassy[0].probability, 1.0);
}

}  // namespace
