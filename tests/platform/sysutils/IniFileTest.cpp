/*
 * Writes settings files into a temporary folder and checks what ReadString gives back for a
 * section and a key. A table covers the parsing rules and the choice between UTF-8 and GBK, and
 * single tests cover double-byte names, files that cannot be read and a very large one. Problems
 * with the file show up as the default, not as an exception.
 */
#include "platform/sysutils/TIniFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/gbk/Gbk.h"
#include "tests/support/TempDir.h"

using platform::TIniFile;

namespace {

struct IniCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string contents;
  std::string expected;  // GBK
};

class ProfileRules : public testing::TestWithParam<IniCase> {};

TEST_P(ProfileRules, ReadsTheValueOrTheDefault) {
  TempDir dir;
  dir.write("SetInfo.Ini", GetParam().contents);
  TIniFile ini((dir.path() / "SetInfo.Ini").string());
  // The default differs from "", so the empty_value case can tell a key without a value from a
  // missing key.
  EXPECT_EQ(ini.ReadString("system", "HPHM1", "default"), GetParam().expected);
}

const std::string kGbkChuan = "\xB4\xA8";  // 川

// One matching pair of quotes is removed and the blanks inside it stay. Bytes that are valid UTF-8
// but have no GBK form come back unchanged. The "binary" case passes a length because its text
// starts with a NUL.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileRules, testing::Values(
    IniCase{"plain", "[system]\nHPHM1=" + kGbkChuan + "\n", kGbkChuan},
    IniCase{"case_of_names", "[SyStEm]\nhphm1=" + kGbkChuan + "\n", kGbkChuan},
    IniCase{"blanks_around", "  [ system ]  \r\n  HPHM1 =  \t" + kGbkChuan + "  \r\n", kGbkChuan},
    IniCase{"double_quotes", "[system]\nHPHM1=\" " + kGbkChuan + " \"\n", " " + kGbkChuan + " "},
    IniCase{"single_quotes", "[system]\nHPHM1='x'\n", "x"},
    IniCase{"unmatched_quotes", "[system]\nHPHM1='x\"\n", "'x\""},
    IniCase{"empty_value", "[system]\nHPHM1=\n", ""},
    IniCase{"no_section", "HPHM1=x\n", "default"},
    IniCase{"other_section", "[other]\nHPHM1=x\n", "default"},
    IniCase{"no_key", "[system]\nHPHM2=x\n", "default"},
    IniCase{"first_key_wins", "[system]\nHPHM1=a\nHPHM1=b\n", "a"},
    IniCase{"first_section_wins", "[system]\nX=1\n[system]\nHPHM1=b\n", "default"},
    IniCase{"key_after_other_section", "[system]\n[other]\nHPHM1=x\n", "default"},
    IniCase{"cut_to_2047_bytes", "[system]\nHPHM1=" + std::string(3000, 'v') + "\n",
            std::string(2047, 'v')},
    IniCase{"utf8_file", "[system]\nHPHM1=川\n", kGbkChuan},
    IniCase{"utf8_with_mark", "\xEF\xBB\xBF[system]\nHPHM1=x\n", "x"},
    // GBK 鲁 and 豫 are valid UTF-8 as well ("³", "ԥ"), which GBK cannot hold.
    IniCase{"gbk_also_utf8", "[system]\r\nHPHM1=\xC2\xB3\r\n", "\xC2\xB3"},
    IniCase{"gbk_also_utf8_in_utf8_file", "[system]\n; 川\nHPHM1=\xD4\xA5\n", "\xD4\xA5"},
    IniCase{"utf8_with_what_gbk_lacks", "[system]\n; \xF0\x9F\x9A\x97\nHPHM1=川\n", kGbkChuan},
    IniCase{"binary", std::string("\0\xFF\x01[\x80\n\0\0=\n", 11), "default"},
    IniCase{"binary_after_value", "[system]\nHPHM1=x\n" + std::string(4096, '\0'), "x"}),
    [](const auto& param) { return std::string(param.param.name); });

// A trail byte in 0x41 to 0x5A is no letter: 0x81 0x41 and 0x81 0x61 are two
// different characters, while the ASCII letters beside them still fold.
TEST(IniFile, DoubleByteNamesMatchOnlyByteForByte) {
  TempDir dir;
  dir.write("SetInfo.Ini", "[\x81\x41x]\n\x81\x42K=v\n");
  TIniFile ini((dir.path() / "SetInfo.Ini").string());
  EXPECT_EQ(ini.ReadString("\x81\x41X", "\x81\x42k", "d"), "v");
  // 0x61 is 0x41 with the ASCII case bit set, so folding byte by byte would wrongly find the
  // section and give "v".
  EXPECT_EQ(ini.ReadString("\x81\x61x", "\x81\x42K", "d"), "d");
  EXPECT_EQ(ini.ReadString("\x81\x41x", "\x81\x62K", "d"), "d");
}

// 0x5D is "]" and also a GBK trail byte: 0x87 0x5D is one character of the
// section's name, not its end.
TEST(IniFile, SectionNameWithTrailByteOfClosingBracket) {
  TempDir dir;
  const std::string section = "sys\x87\x5Dtem";
  dir.write("SetInfo.Ini", "[" + section + "]\nHPHM1=v\n");
  TIniFile ini((dir.path() / "SetInfo.Ini").string());
  EXPECT_EQ(ini.ReadString(section, "HPHM1", "d"), "v");
  // A reader that ended the name at the first 0x5D byte would find this section and give "v".
  EXPECT_EQ(ini.ReadString("sys\x87", "HPHM1", "d"), "d");
}

TEST(IniFile, MissingFileGivesTheDefault) {
  EXPECT_EQ(TIniFile("/nonexistent/SetInfo.Ini").ReadString("system", "HPHM1", "d"), "d");
}

// On Linux a folder can be opened for reading and fails only at the read, so this takes another
// path than a missing file.
TEST(IniFile, FolderInPlaceOfTheFileGivesTheDefault) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "SetInfo.Ini");
  EXPECT_EQ(TIniFile((dir.path() / "SetInfo.Ini").string()).ReadString("system", "HPHM1", "d"), "d");
}

TEST(IniFile, VeryLargeFileIsReadToTheEnd) {
  TempDir dir;
  // The filler is a single line of 67108864 bytes without "=", so it is no key, and the real key
  // lies behind it.
  std::string big = "[system]\n" + std::string(64 << 20, 'x') + "\nHPHM1=far\n";
  dir.write("SetInfo.Ini", big);
  EXPECT_EQ(TIniFile((dir.path() / "SetInfo.Ini").string()).ReadString("system", "HPHM1", "d"), "far");
}

}  // namespace
