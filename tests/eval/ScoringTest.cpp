#include <gtest/gtest.h>

#include "common/TrimBlanks.h"
#include "common/gbk/Gbk.h"
#include "eval/Comparison.h"
#include "eval/Results.h"
#include "eval/Scoring.h"
#include "eval/Text.h"

namespace eval {
namespace {

std::string g(const char* utf8) { return gbk::fromUtf8(utf8); }

TEST(Text, ComparesCharactersNotBytes) {
  // One Chinese character differs: two GBK bytes, one edit.
  EXPECT_EQ(editDistance(toChars(g("粤B12345")), toChars(g("浙B12345"))), 1u);
  EXPECT_EQ(editDistance(toChars(g("粤B1234")), toChars(g("粤B12345"))), 1u);
  EXPECT_EQ(editDistance(toChars(""), toChars(g("粤B12345"))), 7u);
  EXPECT_EQ(common::TrimBlanks(g(" \t粤B12345\r\n")), g("粤B12345"));
}

TEST(Comparison, McNemarExactTest) {
  EXPECT_DOUBLE_EQ(mcNemarExact(0, 0), 1.0);
  EXPECT_DOUBLE_EQ(mcNemarExact(5, 0), 2.0 / 32);
  EXPECT_DOUBLE_EQ(mcNemarExact(1, 4), 2.0 * 6 / 32);
  EXPECT_DOUBLE_EQ(mcNemarExact(3, 3), 1.0);
  EXPECT_NEAR(mcNemarExact(400, 350), 0.0733, 1e-3);  // large counts stay finite
}

TEST(Scoring, IntersectionOverUnion) {
  EXPECT_DOUBLE_EQ(intersectionOverUnion({0, 0, 10, 10}, {0, 0, 10, 10}), 1.0);
  EXPECT_DOUBLE_EQ(intersectionOverUnion({0, 0, 10, 10}, {5, 0, 15, 10}), 50.0 / 150.0);
  EXPECT_DOUBLE_EQ(intersectionOverUnion({0, 0, 10, 10}, {20, 20, 30, 30}), 0.0);
  EXPECT_DOUBLE_EQ(intersectionOverUnion({10, 10, 0, 0}, {0, 0, 10, 10}), 0.0);  // empty
}

TEST(Scoring, MatchesTheMostOverlappedPlateElseTheNearestText) {
  std::vector<dataset::Plate> two = {{g("京A11111"), dataset::Rect{0, 0, 100, 30}},
                            {g("京A22222"), dataset::Rect{200, 0, 300, 30}}};
  // top, left, bottom, right over the second plate; text one off the second.
  Score s = scoreAnswer(two, g("京A22223"), {0, 200, 30, 290});
  EXPECT_EQ(s.located, true);
  EXPECT_EQ(s.exact, false);
  EXPECT_EQ(s.withinOne, true);

  // A rectangle that overlaps no plate: the text picks the plate.
  s = scoreAnswer(two, g("京A11111"), {500, 500, 520, 560});
  EXPECT_EQ(s.located, false);
  EXPECT_EQ(s.exact, true);

  // Half overlapping is not located (IoU 1/3).
  s = scoreAnswer(two, g("京A11111"), {0, 50, 30, 150});
  EXPECT_EQ(s.located, false);

  std::vector<dataset::Plate> byName = {{g("京A11111"), std::nullopt}, {g("沪B22222"), std::nullopt}};
  s = scoreAnswer(byName, g("沪B22222"), {});
  EXPECT_EQ(s.located, std::nullopt);
  EXPECT_EQ(s.exact, true);
  EXPECT_EQ(s.chineseCorrect, true);
}

// The province is the plate's first Chinese character, where it stands.
TEST(Scoring, ProvinceRightComparesThePlatesFirstChineseCharacter) {
  const struct {
    const char* label;
    const char* read;
    bool provinceRight;
  } cases[] = {
      {"京A11111", "京A11112", true},  {"京A11111", "沪A11111", false},
      {"WJ粤12345", "WJ粤12346", true}, {"WJ粤12345", "WJ京12345", false},
      {"WJ粤12345", "WJ", false},        {"使014578", "使014578", true},
  };
  for (const auto& c : cases) {
    const Score s = scoreAnswer({{g(c.label), std::nullopt}}, g(c.read), {});
    EXPECT_EQ(s.chineseCorrect, c.provinceRight) << c.label << " read as " << c.read;
  }
}

TEST(Summary, KeepsTheFirstCallApartAndCountsScoredImagesOnly) {
  auto image = [](std::optional<double> ms, bool scored, bool exact) {
    ImageResult r;
    r.ms = ms;
    if (scored) r.truth = {{"x", std::nullopt}};
    r.text = exact ? "x" : "";
    r.score.exact = scored ? std::optional<bool>(exact) : std::nullopt;
    return r;
  };
  std::vector<ImageResult> images = {image(900, true, true), image(1, true, false),
                                     image(3, false, false), image(2, true, true),
                                     image(std::nullopt, true, false)};
  images.back().crashed = true;
  images.back().workerEnded = true;
  images[0].cold = true;  // the cold call of a worker, kept out of the median
  images[0].peakRssMb = 40;
  images[2].peakRssMb = 60;
  Summary s = summarise(images);
  EXPECT_EQ(s.images, 5);
  EXPECT_EQ(s.scored, 4);
  EXPECT_EQ(s.answered, 2);
  EXPECT_EQ(s.exact, 2);
  EXPECT_EQ(s.crashed, 1);
  EXPECT_EQ(s.coldCalls, 1);
  EXPECT_EQ(s.coldMs, 900);
  EXPECT_EQ(s.restarts, 1);
  EXPECT_EQ(s.peakRssMb, 60);
  EXPECT_EQ(s.medianMs, 2);
  EXPECT_EQ(s.p95Ms, 3);
}

TEST(Summary, PlateFreePictureIsCleanOnlyWhenTheCallReturnedNoText) {
  auto plateFree = [](const char* text, bool crashed, bool timedOut) {
    ImageResult r;
    r.truth = {{"", std::nullopt}};
    r.text = text;
    r.crashed = crashed;
    r.timedOut = timedOut;
    return r;
  };
  // No call returned either for a bitmap the reader refused, or a reply the
  // engine spoiled.
  ImageResult failed = plateFree("", false, false);
  failed.error = "Bitmap is 100 pixels wide; the recognition needs 768";
  Summary s = summarise({plateFree("", false, false), plateFree("x", false, false),
                         plateFree("", true, false), plateFree("", false, true), failed});
  EXPECT_EQ(s.plateFree, 5);
  EXPECT_EQ(s.falseAnswers, 1);
  EXPECT_EQ(s.clean, 1);
}

}  // namespace
}  // namespace eval
