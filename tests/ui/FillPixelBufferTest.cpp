// The raw-pixel frame: layout, and refusals before any bad read.
#include "common/Exception.h"
#include "tests/support/BmpFixture.h"
#include "ui/FillPixelBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::TBitmap;

constexpr int kWidth = 768, kRows = 288;
constexpr std::size_t kRowBytes = kWidth * 3, kFrameBytes = kRowBytes * kRows;

TBitmap decoded(const fixture::Bytes& file) {
  TBitmap bitmap;
  bitmap.LoadFromMemory(file.data(), file.size());
  return bitmap;
}

class Layout : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Layout, BottomRowOfFrameFirstInBlueGreenRed) {
  const auto [width, height] = GetParam();
  const TBitmap bitmap = decoded(fixture::bgr24(width, height));
  std::vector<unsigned char> buffer(kFrameBytes, 0xAA);
  FillPixelBuffer(bitmap, buffer.data(), kWidth, kRows);
  ASSERT_EQ(buffer.size(), 663552u);
  for (int k = 0; k < kRows; ++k) {
    const int imageRow = kRows - 1 - k;
    for (int x = 0; x < kWidth; ++x) {
      const auto bgr = fixture::pixelAt(x, imageRow);
      const unsigned char* p = &buffer[static_cast<std::size_t>(k) * kRowBytes + 3u * x];
      ASSERT_TRUE(p[0] == bgr[0] && p[1] == bgr[1] && p[2] == bgr[2])
          << "buffer row " << k << " pixel " << x;
    }
  }
  // First 2,304 bytes: bottom row of the frame; last 2,304: the top row.
  EXPECT_EQ(0, std::memcmp(buffer.data(), bitmap.ScanLine(287), kRowBytes));
  EXPECT_EQ(0, std::memcmp(buffer.data() + kFrameBytes - kRowBytes, bitmap.ScanLine(0), kRowBytes));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Layout,
                         testing::Values(std::pair{768, 288}, std::pair{800, 300}),
                         [](const auto& test) {
                           return std::to_string(test.param.first) + "x" +
                                  std::to_string(test.param.second);
                         });

std::string failureOf(const TBitmap& bitmap, std::vector<unsigned char>& buffer) {
  try {
    FillPixelBuffer(bitmap, buffer.data(), kWidth, kRows);
  } catch (const common::Exception& e) {
    return e.what();
  }
  return "(filled)";
}

TEST(FillPixelBuffer, TooFewRowsFailsBeforeWriting) {
  const TBitmap bitmap = decoded(fixture::bgr24(768, 287));
  std::vector<unsigned char> buffer(kFrameBytes, 0xAA);
  EXPECT_EQ(failureOf(bitmap, buffer), "Scan line index out of range");
  EXPECT_EQ(buffer, std::vector<unsigned char>(kFrameBytes, 0xAA));
}

TEST(FillPixelBuffer, NarrowBitmapIsRefusedNamingBothWidths) {
  const TBitmap bitmap = decoded(fixture::bgr24(767, 288));
  std::vector<unsigned char> buffer(kFrameBytes, 0xAA);
  EXPECT_EQ(failureOf(bitmap, buffer), "Bitmap is 767 pixels wide; the recognition needs 768");
  EXPECT_THROW(RequireFrameWidth(bitmap, 768), common::Exception);
  EXPECT_NO_THROW(RequireFrameWidth(bitmap, 767));
  EXPECT_EQ(buffer, std::vector<unsigned char>(kFrameBytes, 0xAA));
}

TEST(FillPixelBuffer, OtherDepthIsRefusedUntilConverted) {
  TBitmap bitmap = decoded(fixture::bgr24(768, 288));
  bitmap.SetPixelFormat(platform::TPixelFormat::pf32bit);
  std::vector<unsigned char> buffer(kFrameBytes, 0xAA);
  EXPECT_NE(failureOf(bitmap, buffer).find("24 bits"), std::string::npos);
  bitmap.SetPixelFormat(platform::TPixelFormat::pf24bit);
  EXPECT_EQ(failureOf(bitmap, buffer), "(filled)");
  EXPECT_EQ(0, std::memcmp(buffer.data(), bitmap.ScanLine(287), kRowBytes));
}

}  // namespace
