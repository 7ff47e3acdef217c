// The raw-pixel frame made from a BMP file: layout, conversion of other
// depths, and refusals before any bad read.
#include "recognition/PixelFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/Exception.h"
#include "tests/support/BmpFixture.h"
#include "tests/support/TempDir.h"

namespace {

// A row is 768 * 3 = 2304 bytes, already a multiple of four, so frame rows carry no padding.
constexpr int kWidth = 768, kRows = 288;
constexpr std::size_t kRowBytes = kWidth * 3, kFrameBytes = kRowBytes * kRows;

// Gives the refusal's message, or "(read)" when the file was accepted, so a missing refusal shows
// up as a plain text mismatch.
std::string failureOf(const std::string& path) {
  try {
    recognition::ReadPixelBuffer(path);
  } catch (const common::Exception& e) {
    return e.what();
  }
  return "(read)";
}

class Layout : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Layout, BottomRowOfFrameFirstInBlueGreenRed) {
  const auto [width, height] = GetParam();
  TempDir dir;
  const std::vector<unsigned char> frame =
      recognition::ReadPixelBuffer(dir.write("frame.bmp", fixture::bgr24(width, height)).string());
  // 2304 * 288, written out so that a wrong constant above cannot hide a wrong size.
  ASSERT_EQ(frame.size(), 663552u);
  for (int k = 0; k < kRows; ++k) {
    // Frame row 0 is image row 287 and frame row 287 is image row 0. From the 800 x 300 picture
    // the frame thus takes the top 288 rows and the left 768 columns; image rows 288 to 299 are
    // left out.
    const int imageRow = kRows - 1 - k;
    for (int x = 0; x < kWidth; ++x) {
      const auto bgr = fixture::pixelAt(x, imageRow);
      const unsigned char* p = &frame[static_cast<std::size_t>(k) * kRowBytes + 3u * x];
      ASSERT_TRUE(p[0] == bgr[0] && p[1] == bgr[1] && p[2] == bgr[2])
          << "frame row " << k << " pixel " << x;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Layout,
                         testing::Values(std::pair{768, 288}, std::pair{800, 300}),
                         [](const auto& test) {
                           return std::to_string(test.param.first) + "x" +
                                  std::to_string(test.param.second);
                         });

TEST(ReadPixelBuffer, OtherDepthIsConvertedTo24Bits) {
  // 8-bit palette rows: pixel x of every row has palette entry x % 4.
  fixture::Bmp bmp;
  bmp.width = kWidth;
  bmp.height = kRows;
  bmp.bitCount = 8;
  bmp.palette = {0x000000, 0x112233, 0x445566, 0x778899};
  // 768 one-byte pixels fill a multiple of four bytes, so the rows need no padding here.
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kWidth; ++x) bmp.pixels.push_back(static_cast<unsigned char>(x % 4));
  TempDir dir;
  const std::vector<unsigned char> frame =
      recognition::ReadPixelBuffer(dir.write("palette.bmp", fixture::encode(bmp)).string());
  ASSERT_EQ(frame.size(), kFrameBytes);
  // Palette entries are 0x00RRGGBB and the frame is blue first: 0x112233 becomes 0x33, 0x22, 0x11.
  const unsigned char firstFour[] = {0, 0, 0, 0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77};
  EXPECT_EQ(0, std::memcmp(frame.data(), firstFour, sizeof firstFour));
  // The frame's last row is checked too, so a conversion that stopped early would fail.
  EXPECT_EQ(0, std::memcmp(frame.data() + kFrameBytes - kRowBytes, firstFour, sizeof firstFour));
}

// Each side is tried one short of the frame: 287 rows, then 767 columns. The 320 x 240 picture is
// too small both ways and must report its missing rows, not its width.
TEST(ReadPixelBuffer, RefusesBitmapsSmallerThanTheFrame) {
  TempDir dir;
  EXPECT_EQ(failureOf(dir.write("short.bmp", fixture::bgr24(768, 287)).string()),
            "Scan line index out of range");
  EXPECT_EQ(failureOf(dir.write("qvga.bmp", fixture::bgr24(320, 240)).string()),
            "Scan line index out of range");
  EXPECT_EQ(failureOf(dir.write("narrow.bmp", fixture::bgr24(767, 288)).string()),
            "Bitmap is 767 pixels wide; the recognition needs 768");
  EXPECT_EQ(failureOf(dir.write("text.bmp", std::string("not a bitmap")).string()),
            "Bitmap image is not valid");
}

TEST(FillPixelBuffer, TooFewRowsFailsBeforeWriting) {
  const std::vector<unsigned char> row(kRowBytes, 1);
  std::vector<unsigned char> buffer(kFrameBytes, 0xAA);
  // The callback returns a valid row for any index, so the refusal has to come from the stated
  // count of 287 rows.
  EXPECT_THROW(recognition::FillPixelBuffer({kWidth, kRows - 1, [&](int) { return row.data(); }},
                                            buffer.data(), kWidth, kRows),
               common::Exception);
  // Rows hold 1 and the buffer 0xAA, so even one copied row would show.
  EXPECT_EQ(buffer, std::vector<unsigned char>(kFrameBytes, 0xAA));
}

}  // namespace
