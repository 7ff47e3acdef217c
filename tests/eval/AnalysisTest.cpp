#include <gtest/gtest.h>

#include "common/gbk/Gbk.h"
#include "eval/Analysis.h"

namespace eval {
namespace {

std::string g(const char* utf8) { return gbk::fromUtf8(utf8); }

ImageResult read(const char* truth, const char* text, const char* colour = "blue",
                 std::optional<bool> located = std::nullopt) {
  ImageResult r;
  r.truth = {{g(truth), std::nullopt, colour}};
  r.text = g(text);
  r.score = scoreAnswer(r.truth, r.text, r.cells);
  if (r.answered()) r.score.located = located;
  return r;
}

TEST(Analysis, ClassifiesEachFailure) {
  const std::pair<ImageResult, const char*> cases[] = {
      {read("京A12345", "京A12345"), nullptr},
      {read("京A12345", ""), "not answered"},
      {read("京A12345", "京A12345", "blue", false), nullptr},  // exact wherever it is
      {read("京A12345", "京A12346", "blue", false), "elsewhere"},
      {read("京A12345", "沪A12345"), "province"},
      {read("京A12345", "京A12845"), "one character"},
      {read("京A12345", "京A1234"), "one character"},
      {read("京A12345", "沪A12346"), "more"},
      {read("", "京A12345"), nullptr},  // plate-free: a false answer, not a misread
  };
  for (const auto& [image, expected] : cases) {
    SCOPED_TRACE(gbk::toUtf8(image.text));
    auto found = failureClass(image);
    if (expected) EXPECT_EQ(found, std::optional<std::string>(expected));
    else EXPECT_EQ(found, std::nullopt);
  }
}

TEST(Analysis, BreaksFiguresDownByColourAndCountsConfusions) {
  std::vector<ImageResult> images = {read("京A12345", "京A12845"), read("京A13888", "京A18888"),
                                     read("粤B12345", "粤B12345", "yellow"),
                                     read("粤B12346", "粤B1234", "yellow")};
  auto byColour = summaryByColour(images);
  EXPECT_EQ(byColour.at("blue").exact, 0);
  EXPECT_EQ(byColour.at("yellow").exact, 1);
  EXPECT_EQ(byColour.at("yellow").scored, 2);
  std::vector<Confusion> confused = confusions(images);
  ASSERT_EQ(confused.size(), 1u);  // reads of another length are not aligned
  EXPECT_EQ(confused[0].truth, "3");
  EXPECT_EQ(confused[0].read, "8");
  EXPECT_EQ(confused[0].count, 2);
}

// On a picture of two plates, a read is judged against the plate its
// rectangle is on, as it is scored, not the one nearest to its text.
TEST(Analysis, JudgesAReadAgainstThePlateItsRectangleIsOn) {
  ImageResult r;
  r.truth = {{g("京A11111"), dataset::Rect{10, 10, 110, 40}, "blue"},
             {g("京B22222"), dataset::Rect{200, 10, 300, 40}, "blue"}};
  r.text = g("京B22222");
  r.cells = {10, 10, 40, 110};  // on the first plate
  r.score = scoreAnswer(r.truth, r.text, r.cells);
  ASSERT_EQ(r.score.withinOne, false);
  EXPECT_EQ(failureClass(r), std::optional<std::string>("more"));
  std::vector<Confusion> confused = confusions({r});
  ASSERT_EQ(confused.size(), 2u);
  EXPECT_EQ(confused[0].truth, "1");
  EXPECT_EQ(confused[0].read, "2");
  EXPECT_EQ(confused[0].count, 5);
  EXPECT_EQ(confused[1].truth, "A");
  EXPECT_EQ(confused[1].read, "B");
}

TEST(Analysis, ExactShareFallsAsLessConfidentReadsJoin) {
  std::vector<ImageResult> images = {read("京A12345", "京A12345"), read("京A12345", "京A12345"),
                                     read("京A12345", "京A00000")};
  images[0].confidence = 90, images[1].confidence = 80, images[2].confidence = 10;
  std::vector<CurvePoint> curve = accuracyByConfidence(images);
  ASSERT_EQ(curve.size(), 3u);
  EXPECT_EQ(curve[0].confidence, 90);
  EXPECT_DOUBLE_EQ(curve[1].exactShare, 1.0);
  EXPECT_DOUBLE_EQ(curve[2].exactShare, 2.0 / 3);
  EXPECT_EQ(curve[2].images, 3);
}

}  // namespace
}  // namespace eval
