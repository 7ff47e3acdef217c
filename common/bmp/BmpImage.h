// A decoded bitmap: its pixels in the layout the file stored them in, rows
// from the top row down, each row padded to four bytes as in a BMP file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmp {

enum class PixelLayout {
  Indexed1,  // eight pixels a byte, leftmost in the high bit
  Indexed4,  // two pixels a byte, leftmost in the high nibble
  Indexed8,
  Rgb555,    // 16-bit little-endian words: x, 5 red, 5 green, 5 blue
  Rgb565,    // 16-bit little-endian words: 5 red, 6 green, 5 blue
  Bgr24,     // bytes blue, green, red
  Bgra32,    // bytes blue, green, red, alpha
};

int bitsPerPixel(PixelLayout layout);
bool isIndexed(PixelLayout layout);

// Bytes of one row, padded to a multiple of four.
std::size_t rowStride(PixelLayout layout, int width);

// Fails with a message naming the size when width x height pixels would take
// more than the picture limit, or when a side is negative.
void requireAllocatableSize(int width, int height, PixelLayout layout);

struct Image {
  int width = 0;
  int height = 0;
  PixelLayout layout = PixelLayout::Bgr24;
  std::vector<std::uint32_t> palette;  // 0xAARRGGBB
  std::size_t stride = 0;
  std::vector<unsigned char> pixels;   // height rows of stride bytes

  unsigned char* row(int y) { return pixels.data() + stride * static_cast<std::size_t>(y); }
  const unsigned char* row(int y) const {
    return pixels.data() + stride * static_cast<std::size_t>(y);
  }
};

// An image of the given size and layout, every pixel bit zero.
Image blankImage(int width, int height, PixelLayout layout);

}  // namespace bmp
