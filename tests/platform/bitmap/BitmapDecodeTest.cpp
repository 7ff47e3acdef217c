// What the decoder makes of each kind of BMP file, through TBitmap.
#include "common/Exception.h"
#include "platform/bitmap/TBitmap.h"
#include "tests/support/BmpFixture.h"
#include "tests/support/PeakMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using fixture::Bmp;
using fixture::Bytes;
using fixture::withPixels;
using platform::TBitmap;
using platform::TPixelFormat;
using Rows = std::vector<std::vector<std::uint32_t>>;  // 0xAARRGGBB, top row first

TBitmap decoded(const Bytes& file) {
  TBitmap bitmap;
  bitmap.LoadFromMemory(file.data(), file.size());
  return bitmap;
}

Rows pixelsOf(const TBitmap& bitmap) {
  const QImage image = bitmap.ToImage();
  Rows rows(static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) rows[static_cast<std::size_t>(y)].push_back(image.pixel(x, y));
  return rows;
}

std::string messageOf(const Bytes& file) {
  try {
    decoded(file);
  } catch (const common::Exception& e) {
    return e.what();
  }
  return "(accepted)";
}

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                        kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// --- Header kinds: the same 3 x 2 8-bit picture behind each header.

class HeaderKind : public testing::TestWithParam<std::uint32_t> {};

TEST_P(HeaderKind, DecodesPalettePicture) {
  Bmp bmp;
  bmp.headerSize = GetParam();
  bmp.width = 3;
  bmp.height = 2;
  bmp.bitCount = 8;
  bmp.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  bmp.pixels = fixture::pixelArray({{0, 1, 2}, {3, 2, 1}});
  const TBitmap bitmap = decoded(fixture::encode(bmp));
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(pixelsOf(bitmap), (Rows{{kRed, kGreen, kBlue}, {kWhite, kBlue, kGreen}}));
  EXPECT_EQ(bitmap.Palette().at(3), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeaderKind,
                         testing::Values(12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u),
                         [](const auto& test) { return "header" + std::to_string(test.param); });

// --- Depths and bit fields.

struct DepthCase {
  std::string name;
  Bmp bmp;
  TPixelFormat format;
  Rows pixels;
};


std::vector<std::uint32_t> greyRamp16() {
  std::vector<std::uint32_t> ramp;
  for (std::uint32_t i = 0; i < 16; ++i) ramp.push_back(i * 0x111111);
  return ramp;
}
std::uint32_t grey(std::uint32_t level) { return 0xFF000000 | level * 0x010101; }

class Depth : public testing::TestWithParam<DepthCase> {};

TEST_P(Depth, KeepsFormatAndDecodesPixels) {
  const TBitmap bitmap = decoded(fixture::encode(GetParam().bmp));
  EXPECT_EQ(bitmap.PixelFormat(), GetParam().format);
  EXPECT_EQ(pixelsOf(bitmap), GetParam().pixels);
}

using fixture::dwords;
using fixture::words;

INSTANTIATE_TEST_SUITE_P(Formats, Depth, testing::Values(
    DepthCase{"pal1", withPixels(40, 1, fixture::kRgb, {0x000000, 0xFFFFFF}, {}, {{0xA0}, {0x40}}, 3),
              TPixelFormat::pf1bit, {{kWhite, kBlack, kWhite}, {kBlack, kWhite, kBlack}}},
    DepthCase{"pal4", withPixels(40, 4, fixture::kRgb, greyRamp16(), {}, {{0x12, 0x30}, {0xF0, 0x40}}, 3),
              TPixelFormat::pf4bit, {{grey(0x11), grey(0x22), grey(0x33)}, {grey(0xFF), grey(0), grey(0x44)}}},
    DepthCase{"pal8_index_past_palette", withPixels(40, 8, fixture::kRgb, {0xFF0000}, {}, {{0, 200}}, 2),
              TPixelFormat::pf8bit, {{kRed, kBlack}}},
    DepthCase{"rgb555", withPixels(40, 16, fixture::kRgb, {}, {}, {words({0x7C00, 0x03E0}), words({0x001F, 0x0421})}, 2),
              TPixelFormat::pf15bit, {{kRed, kGreen}, {kBlue, grey(8)}}},
    DepthCase{"rgb565", withPixels(40, 16, fixture::kBitFields, {}, {0xF800, 0x07E0, 0x001F, 0},
                                   {words({0xF800, 0x07E0}), words({0x001F, 0x0020})}, 2),
              TPixelFormat::pf16bit, {{kRed, kGreen}, {kBlue, 0xFF000400}}},
    DepthCase{"rgba4444_v5", withPixels(124, 16, fixture::kBitFields, {}, {0x0F00, 0x00F0, 0x000F, 0xF000},
                                        {words({0xF800, 0x70F0})}, 2),
              TPixelFormat::pf32bit, {{0xFF880000, 0x7700FF00}}},
    DepthCase{"rgb24", withPixels(40, 24, fixture::kRgb, {}, {}, {{0, 0, 255, 255, 0, 0}, {0, 255, 0, 1, 2, 3}}, 2),
              TPixelFormat::pf24bit, {{kRed, kBlue}, {kGreen, 0xFF030201}}},
    DepthCase{"rgb32_ignores_fourth_byte", withPixels(40, 32, fixture::kRgb, {}, {}, {dwords({0x12FF0000, 0x000000FF})}, 2),
              TPixelFormat::pf32bit, {{kRed, kBlue}}},
    DepthCase{"rgba32_v4", withPixels(108, 32, fixture::kBitFields, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                                      {dwords({0x80FF0000, 0x00000000})}, 2),
              TPixelFormat::pf32bit, {{0x80FF0000, 0x00000000}}},
    DepthCase{"rgbx32_bitfields", withPixels(40, 32, fixture::kBitFields, {}, {0xFF, 0xFF00, 0xFF0000, 0},
                                             {dwords({0x000000FF, 0x00FF0000})}, 2),
              TPixelFormat::pf32bit, {{kRed, kBlue}}},
    DepthCase{"alpha_bitfields", withPixels(40, 32, fixture::kAlphaBitFields, {}, {0xFF00, 0xFF0000, 0xFF000000, 0xFF},
                                            {dwords({0x0000FF40})}, 1),
              TPixelFormat::pf32bit, {{0x40FF0000}}},
    DepthCase{"rgb101010", withPixels(56, 32, fixture::kBitFields, {}, {0x3FF00000, 0x000FFC00, 0x000003FF, 0},
                                      {dwords({0x3FF00000, 0x00000200})}, 2),
              TPixelFormat::pf32bit, {{kRed, 0xFF000080}}}),
    [](const auto& test) { return test.param.name; });

TEST(Decode, TopDownFileGivesSamePicture) {
  TBitmap bottomUp = decoded(fixture::bgr24(5, 3));
  TBitmap topDown = decoded(fixture::bgr24(5, 3, true));
  EXPECT_EQ(topDown.Height(), 3);
  EXPECT_EQ(pixelsOf(topDown), pixelsOf(bottomUp));
  const auto p = fixture::pixelAt(4, 0);
  EXPECT_EQ(0, std::memcmp(topDown.ScanLine(0) + 12, p.data(), 3)) << "row 0 is the top row, B,G,R";
}

// --- Run-length encoding.

struct RleCase {
  std::string name;
  std::uint16_t bitCount;
  int width, height;
  Bytes data;
  std::vector<std::vector<std::uint32_t>> indices;  // top row first
};

class Rle : public testing::TestWithParam<RleCase> {};

TEST_P(Rle, DecodesRunsAndEscapes) {
  const RleCase& c = GetParam();
  Bmp bmp;
  bmp.width = c.width;
  bmp.height = c.height;
  bmp.bitCount = c.bitCount;
  bmp.compression = c.bitCount == 8 ? fixture::kRle8 : fixture::kRle4;
  bmp.palette = greyRamp16();
  bmp.pixels = c.data;
  const TBitmap bitmap = decoded(fixture::encode(bmp));
  EXPECT_EQ(bitmap.PixelFormat(), c.bitCount == 8 ? TPixelFormat::pf8bit : TPixelFormat::pf4bit);
  Rows expected;
  for (const auto& row : c.indices) {
    expected.emplace_back();
    for (std::uint32_t i : row) expected.back().push_back(grey(i * 0x11));
  }
  EXPECT_EQ(pixelsOf(bitmap), expected);
}

INSTANTIATE_TEST_SUITE_P(Streams, Rle, testing::Values(
    RleCase{"rle8_runs_absolute_delta", 8, 5, 3,
            {4, 1, 1, 2, 0, 0,             // bottom row: run of 4, run of 1
             0, 3, 3, 2, 1, 0, 0, 0,       // absolute block of 3, padded; end of line
             0, 2, 2, 0, 1, 3, 0, 1},      // delta right 2, one pixel, end of bitmap
            {{0, 0, 3, 0, 0}, {3, 2, 1, 0, 0}, {1, 1, 1, 1, 2}}},
    RleCase{"rle8_early_end", 8, 3, 2, {3, 5, 0, 1}, {{0, 0, 0}, {5, 5, 5}}},
    RleCase{"rle8_delta_up", 8, 3, 2, {0, 2, 1, 1, 1, 7, 0, 1}, {{0, 7, 0}, {0, 0, 0}}},
    RleCase{"rle8_last_end_of_line_ends_data", 8, 2, 1, {2, 4, 0, 0}, {{4, 4}}},
    RleCase{"rle4_runs_and_absolute", 4, 5, 2,
            {5, 0x12, 0, 0,                // bottom row alternates 1, 2
             0, 3, 0x34, 0x50, 0, 1},      // absolute block of 3 nibbles
            {{3, 4, 5, 0, 0}, {1, 2, 1, 2, 1}}},
    RleCase{"rle4_odd_absolute_padded", 4, 5, 1, {0, 5, 0x12, 0x34, 0x50, 0, 0, 1}, {{1, 2, 3, 4, 5}}}),
    [](const auto& test) { return test.param.name; });

// --- Files that are refused.

struct BadCase {
  std::string name;
  Bytes file;
};

Bytes valid24() { return fixture::bgr24(2, 2); }

Bytes cut(Bytes file, std::size_t size) {
  file.resize(size);
  return file;
}

Bytes patched(Bytes file, std::size_t at, std::initializer_list<unsigned char> bytes) {
  for (unsigned char b : bytes) file.at(at++) = b;
  return file;
}

Bytes withHeader(std::function<void(Bmp&)> change) {
  Bmp bmp;
  bmp.width = 2;
  bmp.height = 2;
  bmp.pixels = fixture::pixelArray({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}});
  change(bmp);
  return fixture::encode(bmp);
}

Bytes rle8(int width, int height, Bytes data) {
  return withHeader([&](Bmp& b) {
    b.width = width;
    b.height = height;
    b.bitCount = 8;
    b.compression = fixture::kRle8;
    b.palette = {0, 0xFFFFFF};
    b.pixels = std::move(data);
  });
}

class Invalid : public testing::TestWithParam<BadCase> {};

TEST_P(Invalid, IsRefused) {
  EXPECT_EQ(messageOf(GetParam().file), "Bitmap image is not valid");
}

INSTANTIATE_TEST_SUITE_P(Files, Invalid, testing::Values(
    BadCase{"empty", {}},
    BadCase{"not_bm", patched(valid24(), 1, {'A'})},
    BadCase{"cut_in_header", cut(valid24(), 30)},
    BadCase{"unknown_header_size", patched(valid24(), 14, {20})},
    BadCase{"pixels_one_byte_short", cut(valid24(), valid24().size() - 3)},
    BadCase{"pixel_offset_in_header", patched(valid24(), 10, {30})},
    BadCase{"pixel_offset_past_end", patched(valid24(), 10, {0xFF, 0xFF})},
    BadCase{"planes_0", withHeader([](Bmp& b) { b.planes = 0; })},
    BadCase{"bits_2", withHeader([](Bmp& b) { b.bitCount = 2; })},
    BadCase{"bits_64", withHeader([](Bmp& b) { b.bitCount = 64; })},
    BadCase{"width_0", withHeader([](Bmp& b) { b.width = 0; })},
    BadCase{"width_negative", withHeader([](Bmp& b) { b.width = -2; })},
    BadCase{"height_0", withHeader([](Bmp& b) { b.height = 0; })},
    BadCase{"height_int_min", withHeader([](Bmp& b) { b.height = INT32_MIN; })},
    BadCase{"jpeg", withHeader([](Bmp& b) { b.compression = 4; })},
    BadCase{"png", withHeader([](Bmp& b) { b.compression = 5; })},
    BadCase{"rle8_at_24_bits", withHeader([](Bmp& b) { b.compression = fixture::kRle8; })},
    BadCase{"rle4_at_8_bits", withHeader([](Bmp& b) { b.compression = fixture::kRle4; b.bitCount = 8; })},
    BadCase{"bitfields_at_24_bits", withHeader([](Bmp& b) { b.compression = fixture::kBitFields; b.masks = {0xFF0000, 0xFF00, 0xFF, 0}; })},
    BadCase{"os2_huffman", withHeader([](Bmp& b) { b.headerSize = 64; b.bitCount = 1; b.compression = 3; })},
    BadCase{"masks_overlap", withHeader([](Bmp& b) { b.bitCount = 16; b.compression = fixture::kBitFields; b.masks = {0xF800, 0x0FE0, 0x1F, 0}; })},
    BadCase{"mask_not_contiguous", withHeader([](Bmp& b) { b.bitCount = 16; b.compression = fixture::kBitFields; b.masks = {0xF000, 0x0501, 0x1E, 0}; })},
    BadCase{"mask_wider_than_pixel", withHeader([](Bmp& b) { b.bitCount = 16; b.compression = fixture::kBitFields; b.masks = {0xF0000, 0x7E0, 0x1F, 0}; })},
    BadCase{"masks_all_zero", withHeader([](Bmp& b) { b.bitCount = 32; b.compression = fixture::kBitFields; b.masks = {0, 0, 0, 0}; })},
    BadCase{"rle_top_down", withHeader([](Bmp& b) { b.height = -1; b.bitCount = 8; b.compression = fixture::kRle8; b.pixels = {0, 1}; })},
    BadCase{"rle8_run_past_row", rle8(2, 1, {3, 1, 0, 1})},
    BadCase{"rle8_absolute_past_row", rle8(2, 1, {0, 3, 1, 1, 1, 0, 0, 1})},
    BadCase{"rle8_delta_out_then_write", rle8(2, 2, {0, 2, 0, 5, 1, 1, 0, 1})},
    BadCase{"rle8_write_above_top", rle8(2, 1, {0, 0, 1, 1, 0, 1})},
    BadCase{"rle8_ends_without_end", rle8(2, 2, {2, 1})},
    BadCase{"rle8_absolute_cut", rle8(4, 1, {0, 4, 1, 1})},
    BadCase{"rle8_delta_cut", rle8(4, 1, {0, 2, 1})},
    BadCase{"rle4_odd_absolute_past_row", withHeader([](Bmp& b) {
      b.width = 4; b.height = 1; b.bitCount = 4; b.compression = fixture::kRle4;
      b.pixels = {0, 5, 0x12, 0x34, 0x50, 0, 0, 1}; })}),
    [](const auto& test) { return test.param.name; });

TEST(Decode, RefusesAbsurdSizeBeforeAllocating) {
  const std::string message = messageOf(rle8(20000, 20000, {0, 1}));
  EXPECT_NE(message.find("20000 x 20000"), std::string::npos) << message;
  EXPECT_NE(message.find("256 MiB"), std::string::npos) << message;
}

TEST(Decode, DamagedRleStreamIsRefusedBeforeItsPictureIsAllocated) {
  // 16000 x 16000 at 8 bits is 244 MiB; the stream runs past its first row.
  const Bytes file = rle8(16000, 16000, {255, 1, 255, 1, 0, 3, 1, 2, 3, 0});
  EXPECT_EQ(messageOf(rle8(4, 4, {255, 1})), "Bitmap image is not valid");
  const long mib = PeakMiBOf([&] { decoded(file); });
  EXPECT_GE(mib, 0);
  EXPECT_LT(mib, 16);
}

TEST(Decode, ValidRleStreamStatingFarMoreThanItHoldsIsRefusedBeforeAllocating) {
  // Ends at once: valid, but 12000 x 12000 at 8 bits (138 MiB) from 2 bytes.
  const Bytes file = rle8(12000, 12000, {0, 1});
  const std::string message = messageOf(file);
  EXPECT_NE(message.find("12000 x 12000"), std::string::npos) << message;
  EXPECT_NE(message.find("2 bytes of run-length data"), std::string::npos) << message;
  EXPECT_LT(PeakMiBOf([&] { decoded(file); }), 16);
  // Small pictures are decoded whatever their stream, blank where it skips.
  const TBitmap blank = decoded(rle8(4000, 4000, {0, 1}));
  EXPECT_EQ(blank.Height(), 4000);
  EXPECT_EQ(blank.ScanLine(0)[3999], 0);
}

TEST(Decode, DensestRealRleStreamIsDecoded) {
  // A blank 16384 x 1100 picture (17 MiB) written as an end of line for each
  // row, the last one an end of bitmap: 8192 pixel bytes for each byte.
  constexpr int kWidth = 16384, kHeight = 1100;
  Bytes stream;
  for (int row = 0; row + 1 < kHeight; ++row) stream.insert(stream.end(), {0, 0});
  stream.insert(stream.end(), {0, 1});
  const Bytes file = rle8(kWidth, kHeight, stream);
  EXPECT_EQ(messageOf(file), "(accepted)");
  // Without one of its ends of line, it holds more than a real stream can.
  stream.resize(stream.size() - 2);
  const std::string message = messageOf(rle8(kWidth, kHeight, stream));
  EXPECT_NE(message.find("run-length data"), std::string::npos) << message;
}

TEST(Decode, HugeUncompressedHeaderOnTinyFileIsNotValid) {
  EXPECT_EQ(messageOf(withHeader([](Bmp& b) { b.width = 100000; b.height = 100000; })),
            "Bitmap image is not valid");
}

}  // namespace
