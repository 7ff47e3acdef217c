/*
 * Checks the texts MakeResultTexts builds from the bytes in the engine's result buffer. Blanks
 * around the plate are dropped, its first two bytes move behind the rest, and time and confidence
 * follow; a plate with nothing left yields no texts at all.
 */
#include "ui/ResultText.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/gbk/Gbk.h"

namespace {

const std::string kTime = gbk::fromUtf8(" 用时:");
const std::string kConfidence = gbk::fromUtf8(" ms 可信度:=");

struct TextCase {
  const char* name;
  std::string plate;                  // bytes the engine wrote
  std::optional<std::string> shown;   // the result line's text part; none: no result
};

class ResultLine : public testing::TestWithParam<TextCase> {};

TEST_P(ResultLine, ShowsTheRestThenTheLead) {
  // These plates are shorter than the limit of 500, so reading ends at their terminating zero.
  auto texts = MakeResultTexts(GetParam().plate.c_str(), 500, {}, 0, 0);
  ASSERT_EQ(texts.has_value(), GetParam().shown.has_value());
  if (texts) {
    EXPECT_EQ(texts->resultLine, *GetParam().shown + kTime + "0" + kConfidence + "0");
  }
}

// The lead is two bytes whatever they hold: "ABC" splits into "AB" and "C" and is shown as "CAB".
INSTANTIATE_TEST_SUITE_P(Texts, ResultLine, testing::Values(
    TextCase{"one_byte", "A", "A"},
    TextCase{"two_bytes", "AB", "AB"},
    TextCase{"three_bytes", "ABC", "CAB"},
    TextCase{"blanks_only", " \t\r\n ", std::nullopt},
    TextCase{"empty", "", std::nullopt},
    TextCase{"blanks_after", "AB12 \r\n", "12AB"},
    TextCase{"blanks_before", "  \xD4\xC1" "B12345", "B12345\xD4\xC1"},
    TextCase{"gbk_lead_and_six", "\xD4\xC1" "B12345", "B12345\xD4\xC1"},
    TextCase{"control_bytes_inside_stay", "\xD4\xC1" "B1\x01" "2", "B1\x01" "2\xD4\xC1"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ResultTexts, FiguresAndCoordinates) {
  // 4294967295 and 65535 are the largest 32-bit and 16-bit values; a signed conversion would print
  // -1 for either.
  auto texts = MakeResultTexts("\xD4\xC1" "B12345", 500, {65535, 0, 7, 1234}, 4294967295u, -17);
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->resultLine, "B12345\xD4\xC1" + kTime + "4294967295" + kConfidence + "-17");
  EXPECT_EQ(texts->coordinatesLine,
            gbk::fromUtf8("坐标:TOP=65535 Left=0 Bottom=7 Right=1234"));
}

TEST(ResultTexts, ReadsNoFurtherThanTheBufferWithoutANul) {
  char buffer[501];
  // Byte 500, just past the limit, stays 'Z', so reading one byte too many would show in the line.
  std::memset(buffer, 'Z', sizeof buffer);
  std::memset(buffer, 'A', 500);
  auto texts = MakeResultTexts(buffer, 500, {}, 0, 0);
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->resultLine, std::string(498, 'A') + "AA" + kTime + "0" + kConfidence + "0");
}

}  // namespace
