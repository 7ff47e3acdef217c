/*
 * Builds a complete BMP file in a byte vector: headers, palette, then pixel rows from the bottom
 * up. Row length, palette size and pixel offset are worked out first, since the headers state them
 * before any pixel is stored. Numbers are appended low byte first, whatever the machine's byte
 * order.
 */
#include "ui/BmpBytes.h"

#include <algorithm>

namespace ui {
namespace {

void put16(std::vector<unsigned char>& out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace

std::vector<unsigned char> BmpBytes(const BmpPixels& image) {
  const std::size_t width = static_cast<std::size_t>(image.width);
  const std::size_t height = static_cast<std::size_t>(image.height);
  const std::size_t bits = static_cast<std::size_t>(image.bitsPerPixel);
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits need 9 bytes, and (72 + 31) / 32
  // * 4 gives 12.
  const std::size_t stride = (width * bits + 31) / 32 * 4;
  const std::size_t colours = bits <= 8 ? std::size_t{1} << bits : 0;
  const std::size_t offset = 14 + 40 + colours * 4;

  std::vector<unsigned char> out;
  out.reserve(offset + stride * height);
  out.push_back('B');
  out.push_back('M');
  put32(out, static_cast<std::uint32_t>(offset + stride * height));
  put32(out, 0);
  put32(out, static_cast<std::uint32_t>(offset));
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(width));
  put32(out, static_cast<std::uint32_t>(height));  // positive: bottom row first
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(bits));
  put32(out, 0);  // no compression
  put32(out, static_cast<std::uint32_t>(stride * height));
  put32(out, 2835);  // 72 dots an inch
  put32(out, 2835);
  put32(out, static_cast<std::uint32_t>(colours));
  put32(out, 0);
  // Missing palette entries become black, so the palette keeps the length that offset counts on.
  for (std::size_t i = 0; i < colours; ++i)
    put32(out, i < image.palette.size() ? image.palette[i] & 0x00FFFFFFu : 0);

  const std::size_t sourceStride = bits == 24 ? width * 3 : width;
  // Testing before decrementing lets the unsigned y reach row 0 and stop; a height of 0 runs no
  // pass.
  for (std::size_t y = height; y-- > 0;) {
    const std::uint8_t* source = image.pixels.data() + y * sourceStride;
    const std::size_t rowStart = out.size();
    // The zeros serve as padding and as the blank bits that the packing below ORs into.
    out.resize(rowStart + stride, 0);
    unsigned char* row = out.data() + rowStart;
    if (bits >= 8) {
      std::copy(source, source + sourceStride, row);
      continue;
    }
    const std::size_t perByte = 8 / bits;
    for (std::size_t x = 0; x < width; ++x) {
      // At 4 bits, pixel 0 shifts by 4 and pixel 1 by 0. An index too large for the depth would
      // spill into its neighbour's bits.
      const std::size_t shift = 8 - bits * (x % perByte + 1);  // leftmost pixel high
      row[x / perByte] = static_cast<unsigned char>(row[x / perByte] | source[x] << shift);
    }
  }
  return out;
}

}  // namespace ui
