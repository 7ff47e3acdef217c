/*
 * Feeds LoadPngIntoBitmap with PNG files written to a temporary folder and checks the bitmap it
 * fills. The table cases build a two-pixel picture from a colour type, a bit depth and raw
 * samples, then compare size, pixel format, both pixels and the transparent colour. The remaining
 * tests expect a common::Exception and look at what the refusal leaves behind: an earlier picture
 * that survives, a low memory peak, or a bitmap that is still empty.
 */
#include "ui/LoadPngIntoBitmap.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include "common/Exception.h"
#include "platform/bitmap/TBitmap.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/PngFixture.h"
#include "tests/support/TempDir.h"

namespace {

using platform::TPixelFormat;

struct Case {
  const char* name;
  fixture::PngContent png;  // two pixels side by side
  TPixelFormat format;
  std::uint32_t left, right;  // 0xRRGGBB as the bitmap holds them
  // Empty when the bitmap must not be transparent; otherwise the colour to be seen through, as
  // 0xRRGGBB like the pixels.
  std::optional<std::uint32_t> transparentColor;
};

class CopiesIntoTheBitmap : public testing::TestWithParam<Case> {};

TEST_P(CopiesIntoTheBitmap, WithTheFilesSizeDepthAndTransparency) {
  TempDir dir;
  fixture::PngContent content = GetParam().png;
  // Only the width is set; the height keeps its default, and the check below expects a single row.
  content.width = 2;
  std::string path = dir.write("plate.png", fixture::MakePng(content));

  platform::TBitmap bitmap;
  bitmap.Transparent = true;  // left over from an earlier picture
  LoadPngIntoBitmap(path, bitmap);

  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 1);
  EXPECT_EQ(bitmap.PixelFormat(), GetParam().format);
  QImage pixels = bitmap.ToImage();
  // The mask drops the alpha byte of Qt's pixel value, so that only the colour is compared.
  EXPECT_EQ(pixels.pixel(0, 0) & 0xFFFFFF, GetParam().left);
  EXPECT_EQ(pixels.pixel(1, 0) & 0xFFFFFF, GetParam().right);
  EXPECT_EQ(bitmap.Transparent, GetParam().transparentColor.has_value());
  if (GetParam().transparentColor) {
    EXPECT_EQ(bitmap.TransparentColor, *GetParam().transparentColor);
  }
}

// Samples run pixel by pixel with their channels together: one per pixel for grey or palette, two
// for grey with alpha, three for RGB, four for RGBA. The size keeps its defaults.
fixture::PngContent png(int colorType, int bitDepth, std::vector<std::uint16_t> samples) {
  fixture::PngContent content;
  content.colorType = colorType;
  content.bitDepth = bitDepth;
  content.samples = std::move(samples);
  return content;
}

// The alpha list may be shorter than the palette. With {255, 0} for three colours, entry 1 is
// transparent and entry 2 counts as opaque, as PNG defines it.
fixture::PngContent withPalette(fixture::PngContent content, std::vector<std::uint32_t> palette,
                             std::vector<std::uint8_t> alpha = {}) {
  content.palette = std::move(palette);
  content.paletteAlpha = std::move(alpha);
  return content;
}

fixture::PngContent withGreyKey(fixture::PngContent content, std::uint16_t grey) {
  content.keyGrey = grey;
  return content;
}

// The key is given at the depth of the file's samples, so full red in a 16-bit picture is 0xFFFF
// and not 0xFF.
fixture::PngContent withRgbKey(fixture::PngContent content, std::uint16_t r, std::uint16_t g,
                            std::uint16_t b) {
  content.keyRed = r, content.keyGreen = g, content.keyBlue = b;
  return content;
}

constexpr int kGrey = PNG_COLOR_TYPE_GRAY;
constexpr int kPalette = PNG_COLOR_TYPE_PALETTE;
constexpr int kRgb = PNG_COLOR_TYPE_RGB;
constexpr int kRgba = PNG_COLOR_TYPE_RGB_ALPHA;
constexpr int kGreyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA;

// Grey levels are stretched to 0..255: level 1 of a 2-bit picture is 1 * 255 / 3 = 85, or 0x55.
// 16-bit samples shrink to 8 bits, 0x0101 to 0x01. Alpha is blended over black, so white at alpha
// 128 becomes 0x80. One fully transparent palette entry becomes the transparent colour, but a
// partly transparent entry beside it rules that out.
INSTANTIATE_TEST_SUITE_P(
    Pngs, CopiesIntoTheBitmap,
    testing::Values(
        Case{"palette1", withPalette(png(kPalette, 1, {1, 0}), {0x102030, 0xA0B0C0}),
             TPixelFormat::pf1bit, 0xA0B0C0, 0x102030, std::nullopt},
        Case{"grey2", png(kGrey, 2, {1, 3}), TPixelFormat::pf4bit, 0x555555, 0xFFFFFF,
             std::nullopt},
        Case{"palette4", withPalette(png(kPalette, 4, {2, 0}), {0x000001, 0x000002, 0x123456}),
             TPixelFormat::pf4bit, 0x123456, 0x000001, std::nullopt},
        Case{"palette8OneTransparent",
             withPalette(png(kPalette, 8, {1, 2}), {0x111111, 0x00FF00, 0x0000FF}, {255, 0}),
             TPixelFormat::pf8bit, 0x00FF00, 0x0000FF, 0x00FF00},
        Case{"palette8PartialAlpha",
             withPalette(png(kPalette, 8, {1, 2}), {0x111111, 0x00FF00, 0x0000FF}, {255, 0, 128}),
             TPixelFormat::pf8bit, 0x00FF00, 0x0000FF, std::nullopt},
        Case{"grey8Key", withGreyKey(png(kGrey, 8, {7, 200}), 200), TPixelFormat::pf8bit,
             0x070707, 0xC8C8C8, 0xC8C8C8},
        Case{"grey16", png(kGrey, 16, {0xFFFF, 0x8080}), TPixelFormat::pf24bit, 0xFFFFFF,
             0x808080, std::nullopt},
        Case{"rgb8", png(kRgb, 8, {1, 2, 3, 250, 251, 252}), TPixelFormat::pf24bit, 0x010203,
             0xFAFBFC, std::nullopt},
        Case{"rgb16Key",
             withRgbKey(png(kRgb, 16, {0xFFFF, 0, 0, 0, 0x0101, 0}), 0xFFFF, 0, 0),
             TPixelFormat::pf24bit, 0xFF0000, 0x000100, 0xFF0000},
        Case{"rgbaOverBlack", png(kRgba, 8, {255, 0, 0, 255, 255, 255, 255, 128}),
             TPixelFormat::pf24bit, 0xFF0000, 0x808080, std::nullopt},
        Case{"greyAlpha", png(kGreyAlpha, 8, {100, 255, 200, 0}), TPixelFormat::pf24bit,
             0x646464, 0x000000, std::nullopt}),
    [](const auto& p) { return p.param.name; });

TEST(LoadPngIntoBitmap, RejectedFileNamesItAndLeavesTheBitmap) {
  TempDir dir;
  platform::TBitmap bitmap;
  // This load succeeds and leaves a pf8bit bitmap. The cut file below is RGB, so the format check
  // at the end would notice if it had replaced the picture.
  LoadPngIntoBitmap(dir.write("good.png", fixture::MakePng(png(kGrey, 8, {1}))).string(), bitmap);
  std::vector<unsigned char> cut = fixture::MakePng(png(kRgb, 8, {1, 2, 3}));
  // The closing chunk takes 12 bytes and the CRC before it 4, so the cut also removes the last 4
  // bytes of compressed data.
  cut.resize(cut.size() - 20);  // into the image data
  std::string path = dir.write("cut.png", cut);
  try {
    LoadPngIntoBitmap(path, bitmap);
    FAIL() << "loaded";
  } catch (const common::Exception& e) {
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(std::string(e.what()).rfind("PNG image \"" + path + "\" is not valid: ", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(bitmap.Width(), 1);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
}

TEST(LoadPngIntoBitmap, ChunkClaimingMoreThanTheFileIsRefusedWithoutAllocatingForIt) {
  TempDir dir;
  for (const hostile::File& file : hostile::pngChunkBombs()) {
    SCOPED_TRACE(file.name);
    const std::string path = dir.write(file.name, file.bytes);
    platform::TBitmap bitmap;
    EXPECT_THROW(LoadPngIntoBitmap(path, bitmap), common::Exception);
    // The file is loaded a second time for the measurement. The lower bound matters because a
    // negative result would otherwise pass the limit below.
    const long mib = PeakMiBOf([&] { LoadPngIntoBitmap(path, bitmap); });
    EXPECT_GE(mib, 0);
    EXPECT_LT(mib, 32);
  }
}

TEST(LoadPngIntoBitmap, RefusesAPictureOver256MiBBeforeDecoding) {
  TempDir dir;
  std::vector<unsigned char> bytes = fixture::MakePng(png(kGrey, 8, {1}));
  // IHDR width and height at 16 and 20; libpng checks the chunk's CRC.
  const unsigned char big[8] = {0, 0, 0x40, 0, 0, 0, 0x40, 0};  // 16384 x 16384
  std::copy(big, big + 8, bytes.begin() + 16);
  // The CRC covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, and is stored at
  // 29 with its highest byte first: i = 0 shifts by 24.
  uLong crc = crc32(0, bytes.data() + 12, 17);
  for (int i = 0; i < 4; ++i) bytes[29 + static_cast<std::size_t>(i)] =
      static_cast<unsigned char>(crc >> (24 - 8 * i));
  platform::TBitmap bitmap;
  try {
    LoadPngIntoBitmap(dir.write("huge.png", bytes).string(), bitmap);
    FAIL() << "loaded";
  } catch (const common::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("16384 x 16384 pixels need more than 256 MiB"),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(bitmap.Empty());
}

}  // namespace
