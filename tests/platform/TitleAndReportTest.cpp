/*
 * Checks two text rules through tables of input and expected output: how a program path becomes a
 * window title, and when a message gains a closing full stop. Both are tried on GBK bytes as well
 * as ASCII.
 */
#include <gtest/gtest.h>

#include "platform/ApplicationTitle.h"
#include "platform/ErrorReport.h"
#include "tests/support/TestName.h"

namespace {

struct TitleCase {
  std::string programFile, title;
};

class TitleRule : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleRule, NameUpToFirstDotWithLaterLettersLowered) {
  EXPECT_EQ(platform::ApplicationTitleFor(GetParam().programFile), GetParam().title);
}

// "/opt/PlateBench.exe" loses its folder, is cut at the first dot and keeps only its first
// letter's case. Dots in folder names do not count, and double-byte characters pass unchanged.
INSTANTIATE_TEST_SUITE_P(Names, TitleRule, testing::Values(
    TitleCase{"/usr/bin/platebench", "platebench"},
    TitleCase{"/opt/PlateBench.exe", "Platebench"},
    TitleCase{"PLATE.BENCH.bin", "Plate"},
    TitleCase{"/a.b/tool", "tool"},
    TitleCase{"/x/\xB3\xB5\xC5\xC6" "AB", "\xB3\xB5\xC5\xC6" "ab"},  // 车牌AB
    TitleCase{"/x/.hidden", ""}),
    fixture::NamedBy<&TitleCase::programFile>());

struct StopCase {
  std::string message, shown;
};

class FullStopRule : public testing::TestWithParam<StopCase> {};

TEST_P(FullStopRule, AddsAFullStopAfterCharactersThatSortAfterIt) {
  EXPECT_EQ(platform::MessageWithFullStop(GetParam().message), GetParam().shown);
}

// The last character decides: "8" sorts after "." and gains a stop, while ")" and "!" sort before
// it and do not.
INSTANTIATE_TEST_SUITE_P(Messages, FullStopRule, testing::Values(
    StopCase{"Bitmap image is not valid", "Bitmap image is not valid."},
    StopCase{"Done.", "Done."},
    StopCase{"Unknown picture file extension (.txt)", "Unknown picture file extension (.txt)"},
    StopCase{"Failed!", "Failed!"},
    StopCase{"size 768", "size 768."},
    StopCase{"", ""},
    StopCase{"\xCE\xC4\xBC\xFE", "\xCE\xC4\xBC\xFE."},   // ends in a double-byte character
    StopCase{"ab\xA1\xA3", "ab\xA1\xA3."}),  // an ideographic full stop sorts after "."
    fixture::NamedBy<&StopCase::message>());

}  // namespace
