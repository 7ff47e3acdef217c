// The text formats of every kind of plate: real-shaped texts pass, texts
// one rule off fail, and random texts of a kind always pass its validator,
// with an office letter that their province issues.
#include "dataset/IssuingOffices.h"
#include "dataset/PlateAlphabet.h"
#include "dataset/PlateKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using dataset::PlateKind;

struct Case {
  PlateKind kind;
  const char* text;
  bool valid;
};

const Case kCases[] = {
    {PlateKind::Blue, "粤B12345", true},
    {PlateKind::Blue, "京AZ408T", true},
    {PlateKind::Blue, "粤B1234", false},       // six characters
    {PlateKind::Blue, "粤B123456", false},     // eight
    {PlateKind::Blue, "粤112345", false},      // a digit for the office letter
    {PlateKind::Blue, "粤BO2345", false},      // O is never used
    {PlateKind::Blue, "粤BI2345", false},      // nor I
    {PlateKind::Blue, "AB12345", false},       // no province
    {PlateKind::Blue, "港B12345", false},      // not a province
    {PlateKind::Blue, "渝B3587学", false},     // 学 only on yellow plates
    {PlateKind::Blue, "粤b12345", false},      // lower case
    {PlateKind::Blue, "", false},
    {PlateKind::YellowSingleRow, "苏E52M08", true},
    {PlateKind::YellowSingleRow, "渝B3587学", true},
    {PlateKind::YellowSingleRow, "粤A1234挂", false},  // trailers are double-row
    {PlateKind::YellowSingleRow, "渝B358学7", false},  // 学 only at the end
    {PlateKind::YellowDoubleRow, "粤A1234挂", true},
    {PlateKind::YellowDoubleRow, "鲁Q7K325", true},
    {PlateKind::YellowDoubleRow, "粤A12345挂", false},
    {PlateKind::GreenSmall, "粤BD12345", true},
    {PlateKind::GreenSmall, "沪AFK2086", true},
    {PlateKind::GreenSmall, "粤BA12345", false},   // third must be D or F
    {PlateKind::GreenSmall, "粤BD1234A", false},   // last four are digits
    {PlateKind::GreenSmall, "粤BD1234", false},    // seven characters
    {PlateKind::GreenSmall, "粤B12345D", false},   // the large vehicles' order
    {PlateKind::GreenLarge, "粤B12345D", true},
    {PlateKind::GreenLarge, "京A00321F", true},
    {PlateKind::GreenLarge, "粤B12345A", false},
    {PlateKind::GreenLarge, "粤B1234KD", false},   // five digits before D or F
    {PlateKind::GreenLarge, "粤BD12345", false},
    {PlateKind::WhitePolice, "粤B1234警", true},
    {PlateKind::WhitePolice, "京A0T061警", false},  // five before 警
    {PlateKind::WhitePolice, "粤B12345", false},
    {PlateKind::WhiteArmedPolice, "WJ粤1234X", true},
    {PlateKind::WhiteArmedPolice, "WJ京00716", true},
    {PlateKind::WhiteArmedPolice, "WJ1234X", false},   // no province
    {PlateKind::WhiteArmedPolice, "WK粤1234X", false},
    {PlateKind::WhiteArmedPolice, "WJ粤123X", false},
    {PlateKind::BlackHongKongMacau, "粤Z1234港", true},
    {PlateKind::BlackHongKongMacau, "粤ZA023澳", true},
    {PlateKind::BlackHongKongMacau, "粤B1234港", false},  // office letter Z only
    {PlateKind::BlackHongKongMacau, "湘Z1234港", false},  // Guangdong only
    {PlateKind::BlackHongKongMacau, "粤Z12345", false},
    {PlateKind::BlackEmbassy, "使014578", true},
    {PlateKind::BlackEmbassy, "使01457", false},
    {PlateKind::BlackEmbassy, "使01457A", false},
    {PlateKind::BlackEmbassy, "014578使", false},
    {PlateKind::BlackConsulate, "沪A1234领", true},
    {PlateKind::BlackConsulate, "沪A123A领", false},    // digits only
    {PlateKind::BlackConsulate, "沪A12345", false},
    {PlateKind::BlackCivilAviation, "民航A0158", true},
    {PlateKind::BlackCivilAviation, "民航12345", true},
    {PlateKind::BlackCivilAviation, "民航A015", false},
    {PlateKind::BlackCivilAviation, "航民A0158", false},
    {PlateKind::BlackCivilAviation, "民A01588", false},
    // Broken UTF-8: a lead byte cut short, a lone continuation byte.
    {PlateKind::Blue, "\xE7\xB2" "B12345", false},
    {PlateKind::Blue, "\x80" "B12345", false},
};

TEST(PlateKind, ValidatesRealShapedTextsAndRejectsNearMisses) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(dataset::kindName(c.kind)) + " " + c.text);
    EXPECT_EQ(dataset::isValidPlateText(c.kind, c.text), c.valid);
  }
}

TEST(PlateKind, KindOfTextIsTheFirstKindTheTextFits) {
  const std::pair<const char*, std::optional<PlateKind>> cases[] = {
      {"粤B12345", PlateKind::Blue},  // shared with yellow, motorcycle and low-speed
      {"渝B3587学", PlateKind::YellowSingleRow},
      {"粤A1234挂", PlateKind::YellowDoubleRow},
      {"粤BD12345", PlateKind::GreenSmall},
      {"粤B12345D", PlateKind::GreenLarge},
      {"粤B1234警", PlateKind::WhitePolice},
      {"WJ粤1234X", PlateKind::WhiteArmedPolice},
      {"粤Z1234港", PlateKind::BlackHongKongMacau},
      {"使014578", PlateKind::BlackEmbassy},
      {"沪A1234领", PlateKind::BlackConsulate},
      {"民航A0158", PlateKind::BlackCivilAviation},
      {"粤B1234", std::nullopt},
      {"", std::nullopt},
      {"MMMUUU", std::nullopt},
  };
  for (const auto& [text, kind] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(dataset::kindOfText(text), kind);
  }
}

TEST(PlateKind, RandomTextsAlwaysFitTheirKind) {
  std::mt19937 random(7);
  for (PlateKind kind : dataset::allPlateKinds()) {
    SCOPED_TRACE(std::string(dataset::kindName(kind)));
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
      const std::string text = dataset::randomPlateText(kind, random);
      ASSERT_TRUE(dataset::isValidPlateText(kind, text)) << text;
      ASSERT_TRUE(dataset::hasIssuedOfficeLetter(text)) << text;
      seen.insert(text);
    }
    EXPECT_GT(seen.size(), 250u);  // not a handful of texts over and over
  }
}

TEST(IssuingOffices, AProvinceIssuesOnlyItsOfficesLetters) {
  const std::pair<const char*, bool> cases[] = {
      {"浙L12345", true},    // Zhejiang's last office
      {"浙M47110", false},   // Zhejiang has no M
      {"冀T72061", true},    // Hebei skips K to Q
      {"冀K72061", false},
      {"苏U12345", true},    // a letter added to Suzhou
      {"琼F12345", true},
      {"琼G12345", false},
      {"京Z12345", true},    // the municipalities and Guangdong use every letter
      {"粤Z1234港", true},
      {"WJ粤12345", true},   // no office letter after the province
      {"民航A0158", true},
      {"粤012345", true},    // not a letter: the kinds' formats refuse it
      {"浙", true},
      {"", true},
  };
  for (const auto& [text, issued] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(dataset::hasIssuedOfficeLetter(text), issued);
  }
}

TEST(PlateKind, NamesRoundTrip) {
  for (PlateKind kind : dataset::allPlateKinds())
    EXPECT_EQ(dataset::kindNamed(dataset::kindName(kind)), kind);
  EXPECT_FALSE(dataset::kindNamed("purple").has_value());
}

TEST(PlateAlphabet, ReaderLabelsCoverEveryKindAndAreTheShippedReadersClasses) {
  const auto& reader = dataset::readerLabels();
  const std::set<std::string> unique(reader.begin(), reader.end());
  EXPECT_EQ(unique.size(), reader.size());
  for (PlateKind kind : dataset::allPlateKinds())
    for (const auto& format : dataset::formatsOf(kind))
      for (const auto& choices : format)
        for (const auto& character : choices)
          EXPECT_TRUE(unique.count(character)) << dataset::kindName(kind) << " " << character;
  std::ifstream shipped(std::string(PLATE_MODELS) + "/reader-alphabet.txt");
  std::vector<std::string> classes;
  for (std::string line; std::getline(shipped, line);) classes.push_back(line);
  EXPECT_EQ(classes, reader);
}

}  // namespace
