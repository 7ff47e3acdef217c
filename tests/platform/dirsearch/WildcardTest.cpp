/*
 * Runs a table of name, mask and verdict through MatchesMask, one test for each row. The tables
 * are grouped by rule: extensions and case, the special reading of ".*", how stars stretch, and
 * what counts as one character in GBK. The generated test names come from the row itself, so a
 * failing case can be told from its name.
 */
#include "platform/dirsearch/Wildcard.h"

#include <gtest/gtest.h>

#include "tests/support/TestName.h"

namespace {

struct MaskCase {
  const char* name;  // GBK
  const char* mask;
  bool matches;
};

class Masks : public testing::TestWithParam<MaskCase> {};

TEST_P(Masks, MatchAsOnThePlatform) {
  EXPECT_EQ(platform::MatchesMask(GetParam().name, GetParam().mask), GetParam().matches)
      << GetParam().name << " against " << GetParam().mask;
}

// The mask with "*" and "?" spelt out, which a test name cannot hold.
std::string maskName(std::string_view mask) {
  std::string spelt;
  for (char c : mask) spelt += c == '*' ? "Star" : c == '?' ? "Any" : std::string(1, c);
  return fixture::TestName(spelt);
}

std::string caseName(const testing::TestParamInfo<MaskCase>& info) {
  return fixture::TestName(info.param.name) + "_vs_" + maskName(info.param.mask);
}

// The star may stand for nothing, so ".jpg" matches, but the dot is required, so "jpg" does not.
// An empty mask matches no file name.
INSTANTIATE_TEST_SUITE_P(ByExtension, Masks, testing::Values(
    MaskCase{"plate.jpg", "*.jpg", true},
    MaskCase{"plate.JPG", "*.jpg", true},
    MaskCase{"Plate.Jpg", "*.JPG", true},
    MaskCase{"plate.jpeg", "*.jpg", false},
    MaskCase{"plate.jpg.bak", "*.jpg", false},
    MaskCase{"jpg", "*.jpg", false},
    MaskCase{".jpg", "*.jpg", true},
    MaskCase{"", "*.jpg", false},
    MaskCase{"plate.jpg", "", false}),
    caseName);

// A closing ".*" also accepts a name without a dot, so README matches both "*.*" and "README.*".
// With "*.bmp" the dot is required again.
INSTANTIATE_TEST_SUITE_P(StarDotStar, Masks, testing::Values(
    MaskCase{"README", "*.*", true},
    MaskCase{"a.b.c", "*.*", true},
    MaskCase{".hidden", "*.*", true},
    MaskCase{".", "*.*", true},
    MaskCase{"..", "*.*", true},
    MaskCase{"\xB3\xB5\xC5\xC6", "*.*", true},
    MaskCase{"README", "README.*", true},
    MaskCase{"README", "*.bmp", false}),
    caseName);

// A star must be able to try again further on: in "abab.jpg" the first "ab" is followed by "a" and
// not ".", and only the second one completes "*ab.jpg".
INSTANTIATE_TEST_SUITE_P(Stars, Masks, testing::Values(
    MaskCase{"zzazzbzz", "*a*b*", true},
    MaskCase{"zzbzzazz", "*a*b*", false},
    MaskCase{"abab.jpg", "*ab.jpg", true},
    MaskCase{"plate", "*", true},
    MaskCase{"", "*", true},
    MaskCase{"a.b", "**", true},
    MaskCase{"*j", "*", true},        // names may hold "*" and "?"
    MaskCase{"a?b", "a?", false}),
    caseName);

// "?" is one character; a GBK double-byte character is one. Only ASCII
// letters fold: a trail byte that happens to be a letter's code is kept.
INSTANTIATE_TEST_SUITE_P(Characters, Masks, testing::Values(
    MaskCase{"a.jpg", "?.jpg", true},
    MaskCase{"ab.jpg", "?.jpg", false},
    MaskCase{"\xB3\xB5.jpg", "?.jpg", true},
    MaskCase{"\xB3\xB5\xC5\xC6.jpg", "?.jpg", false},
    MaskCase{"\xB3\xB5\xC5\xC6.jpg", "??.jpg", true},
    MaskCase{"\xD4\xC1" "B12345.jpg", "\xD4\xC1?12345.*", true},
    MaskCase{"IMG_01.JPG", "img_??.jpg", true},
    MaskCase{"\xB0\x41.jpg", "\xB0\x61.jpg", false},
    MaskCase{"\xB0\x41.jpg", "\xB0\x41.JPG", true},
    MaskCase{"\xB0.jpg", "?.jpg", true},     // a lead byte with no trail byte
    MaskCase{"\xB0.jpg", "*.*", true},
    MaskCase{"x\xB0", "x?", true}),
    caseName);

}  // namespace
