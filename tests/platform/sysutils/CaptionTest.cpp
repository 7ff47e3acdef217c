/*
 * Checks that a caption is cut from a path byte by byte, with only the slash as separator.
 */
#include "platform/sysutils/SysUtils.h"

#include <gtest/gtest.h>

#include "tests/support/TestName.h"

namespace {

struct CaptionCase {
  std::string path, caption;
};

class Caption : public testing::TestWithParam<CaptionCase> {};

TEST_P(Caption, IsTheBytesAfterTheLastSlash) {
  EXPECT_EQ(platform::ExtractFileName(GetParam().path), GetParam().caption);
}

// Backslash and colon stay in the caption, since 0x5C can be the second byte of a GBK character. A
// path ending in a slash gives an empty caption.
INSTANTIATE_TEST_SUITE_P(Paths, Caption, testing::Values(
    CaptionCase{"/pics/a.jpg", "a.jpg"},
    CaptionCase{"/pics/\xD4\xC1" "B12345.jpg", "\xD4\xC1" "B12345.jpg"},
    CaptionCase{"/\xCE\xC4\xBC\xFE\xBC\xD0/\xB1\x5C.bmp", "\xB1\x5C.bmp"},  // a trail byte 0x5C
    CaptionCase{"/pics/a\\b:c.jpg", "a\\b:c.jpg"},
    CaptionCase{"a.jpg", "a.jpg"},
    CaptionCase{"/pics/", ""}),
    fixture::NamedBy<&CaptionCase::path>());

}  // namespace
