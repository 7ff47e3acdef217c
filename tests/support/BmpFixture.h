// Builds small BMP files in memory for the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

using Bytes = std::vector<unsigned char>;

enum : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

struct Bmp {
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;   // negative: top row first
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> palette;        // 0x00RRGGBB, as many as written
  std::array<std::uint32_t, 4> masks{};      // red, green, blue, alpha
  Bytes pixels;                              // the pixel array as the file stores it
};

Bytes encode(const Bmp& bmp);

// The file of bmp with its headers stating the whole uncompressed pixel
// array of its size while the file holds only bmp.pixels (none, or the
// first bytes of it): a truncated file, or a size bomb when the size is huge.
Bytes truncated(const Bmp& bmp);

// A bitmap of the given kind whose pixel array holds these rows, top first.
Bmp withPixels(std::uint32_t headerSize, std::uint16_t bitCount, std::uint32_t compression,
               std::vector<std::uint32_t> palette, std::array<std::uint32_t, 4> masks,
               std::vector<Bytes> rowsTopFirst, int width);

// A pixel array from rows given top row first: each row padded to four
// bytes, stored bottom row first unless topDown.
Bytes pixelArray(const std::vector<Bytes>& rowsTopFirst, bool topDown = false);

// Little-endian 16-bit words as bytes.
Bytes words(std::initializer_list<std::uint16_t> values);
// Little-endian 32-bit words as bytes.
Bytes dwords(std::initializer_list<std::uint32_t> values);

// A 24-bit bitmap whose pixel (x, y) is pixelAt(x, y), y counted from the top.
Bytes bgr24(int width, int height, bool topDown = false);
std::array<unsigned char, 3> pixelAt(int x, int y);  // blue, green, red

}  // namespace fixture
