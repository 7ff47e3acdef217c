#include "common/gbk/AsciiCase.h"
#include "common/gbk/Gbk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iconv.h>

#include "tests/support/TempDir.h"
#include "tests/support/TestName.h"

namespace {

struct Conversion {
  std::string utf8;
  std::string gbk;
};

class RoundTrip : public testing::TestWithParam<Conversion> {};

TEST_P(RoundTrip, ConvertsBothWays) {
  EXPECT_EQ(gbk::fromUtf8(GetParam().utf8), GetParam().gbk);
  EXPECT_EQ(gbk::toUtf8(GetParam().gbk), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Texts, RoundTrip, testing::Values(
    Conversion{"", ""},
    Conversion{"plate.jpg", "plate.jpg"},
    Conversion{"粤", "\xD4\xC1"},
    Conversion{"粤B12345", "\xD4\xC1" "B12345"},
    Conversion{"识别图片路径：", "\xCA\xB6\xB1\xF0\xCD\xBC\xC6\xAC\xC2\xB7\xBE\xB6\xA3\xBA"}),
    fixture::NamedBy<&Conversion::gbk>());

std::string utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
  } else {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
  }
  s += static_cast<char>(0x80 | (cp & 0x3F));
  return s;
}

std::string byIconv(iconv_t cd, std::string utf8) {
  char out[8];
  char* in = utf8.data();
  char* to = out;
  size_t inLeft = utf8.size(), outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1)) return "?";
  return std::string(out, static_cast<size_t>(to - out));
}

// Each character converts as iconv converts it alone: every non-ASCII
// character of the Basic Multilingual Plane (but the surrogates), one by one
// and then all in one text, from what the first pass kept.
TEST(Gbk, EveryCharacterConvertsAsIconvDoes) {
  iconv_t cd = iconv_open("CP936", "UTF-8");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string all, expected;
  for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = utf8Of(cp);
    const std::string gbk = byIconv(cd, utf8);
    ASSERT_EQ(gbk::fromUtf8(utf8), gbk) << "U+" << std::hex << static_cast<uint32_t>(cp);
    all += utf8;
    expected += gbk;
  }
  iconv_close(cd);
  EXPECT_EQ(gbk::fromUtf8(all), expected);
  EXPECT_EQ(gbk::fromDiskName(all), expected);
}

TEST(Gbk, CharacterThatGbkCannotHoldBecomesQuestionMark) {
  EXPECT_EQ(gbk::fromUtf8("a\xF0\x9F\x98\x80" "b"), "a?b");  // an emoji
  EXPECT_EQ(gbk::fromUtf8("\xEA\xB0\x80.jpg"), "?.jpg");     // a Hangul syllable
}

TEST(Gbk, BytesThatAreNotGbkBecomeReplacementCharacters) {
  const std::string bad = "\xEF\xBF\xBD";
  EXPECT_EQ(gbk::toUtf8("a\xFF" "b"), "a" + bad + "b");
  // A lead byte takes the byte after it along only when that is a trail byte.
  EXPECT_EQ(gbk::toUtf8("\x81" "0.jpg"), bad + "0.jpg");
  EXPECT_EQ(gbk::toUtf8("\x81\x7F" "a"), bad + "\x7F" "a");
  EXPECT_EQ(gbk::toUtf8("\x81"), bad);
  EXPECT_EQ(gbk::toUtf8("\xA1\x40" "a"), bad + "a");  // a lead and trail pair GBK leaves unused
}

TEST(Gbk, CharacterLengthTakesATrailByteOnlyAfterALeadByte) {
  EXPECT_EQ(gbk::characterLength("\xB4\xA8", 0), 2u);
  EXPECT_EQ(gbk::characterLength("\x81\x41", 0), 2u);  // "A" as a trail byte
  EXPECT_EQ(gbk::characterLength("\x81" "0", 0), 1u);
  EXPECT_EQ(gbk::characterLength("\x81\x7F", 0), 1u);
  EXPECT_EQ(gbk::characterLength("\x81", 0), 1u);
  EXPECT_EQ(gbk::characterLength("A\x81", 0), 1u);
}

TEST(Gbk, AsciiCaseFoldsLettersButNeverATrailByte) {
  EXPECT_EQ(gbk::asciiLower("IMG.JPG"), "img.jpg");
  EXPECT_EQ(gbk::asciiLower("\x81\x41" "A"), "\x81\x41" "a");
  EXPECT_EQ(gbk::asciiLower("\x81" "0A"), "\x81" "0a");
  EXPECT_TRUE(gbk::equalIgnoringAsciiCase("System", "sYSTEM"));
  EXPECT_FALSE(gbk::equalIgnoringAsciiCase("\x81\x41", "\x81\x61"));
  EXPECT_FALSE(gbk::equalIgnoringAsciiCase("abc", "abcd"));
}

TEST(Gbk, DiskNamesInUtf8AreConvertedAndOthersKept) {
  EXPECT_EQ(gbk::fromDiskName("车牌.jpg"), "\xB3\xB5\xC5\xC6.jpg");
  EXPECT_EQ(gbk::fromDiskName("\xB3\xB5\xC5\xC6.jpg"), "\xB3\xB5\xC5\xC6.jpg");
}

TEST(Gbk, SystemPathsConvertComponentByComponent) {
  // A UTF-8 folder holding a legacy GBK-named folder.
  EXPECT_EQ(gbk::fromDiskPath("/车牌/\xB3\xB5/a.jpg"), "/\xB3\xB5\xC5\xC6/\xB3\xB5/a.jpg");
  EXPECT_EQ(gbk::fromDiskPath("/"), "/");
}

TEST(Gbk, DiskPathPrefersTheUtf8NameAndFallsBackToTheBytes) {
  namespace fs = std::filesystem;
  TempDir temp;
  const fs::path& dir = temp.path();
  fs::create_directories(dir / "文件夹");
  std::ofstream(dir / "文件夹" / "\xB3\xB5.jpg") << "x";  // a legacy GBK name
  std::string gbkDir = gbk::fromUtf8(dir.string());
  std::string gbkPath = gbkDir + "/\xCE\xC4\xBC\xFE\xBC\xD0/\xB3\xB5.jpg";
  EXPECT_EQ(gbk::toDiskPath(gbkPath), (dir / "文件夹" / "\xB3\xB5.jpg").string());
  EXPECT_EQ(gbk::toDiskPath("/"), "/");
}

TEST(Gbk, GivesTheGbkPathOfADiskPathOnlyWhenItLeadsBack) {
  namespace fs = std::filesystem;
  TempDir temp;
  const std::string dir = temp.path().string();
  for (const char* name : {"车.jpg", "\xB3\xB5.jpg", "car😀.jpg", "\xD0\x80.jpg"})
    std::ofstream(temp.path() / name) << "x";
  const std::string gbkDir = gbk::fromDiskPath(dir);
  EXPECT_EQ(gbk::gbkPathOf(dir + "/车.jpg"), gbkDir + "/\xB3\xB5.jpg");
  // The UTF-8 name is taken first: its legacy twin has no GBK path of its own.
  EXPECT_EQ(gbk::gbkPathOf(dir + "/\xB3\xB5.jpg"), std::nullopt);
  EXPECT_EQ(gbk::gbkPathOf(dir + "/car😀.jpg"), std::nullopt);
  EXPECT_EQ(gbk::gbkPathOf(dir + "/\xD0\x80.jpg"), std::nullopt);  // U+0400 as UTF-8
  EXPECT_EQ(gbk::gbkPathOf("/"), "/");
}

TEST(DiskPaths, HoldsEveryCharacterUnlessAUtf8NameHasOneGbkLacks) {
  const std::pair<const char*, bool> cases[] = {
      {"/a/新建/b.jpg", true},   {"/a/\xB4\xA8/b.jpg", true},  // UTF-8; legacy GBK bytes
      {"/a/K\xC3\xB6ln", false}, {"/a/car😀/\xB4\xA8", false}, {"/", true},
  };
  for (auto [path, holds] : cases) EXPECT_EQ(gbk::holdsEveryCharacter(path), holds) << path;
}

}  // namespace
