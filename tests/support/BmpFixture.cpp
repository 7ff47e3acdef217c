/*
 * Turns a Bmp description into the bytes of a BMP file and builds pixel arrays and ready-made
 * pictures to put in it. Both encode() and truncated() go through encodeStating(), differing only
 * in the pixel size the headers claim; the pixels themselves are written as given. Nothing checks
 * that the fields agree, so tests can describe damaged files as easily as valid ones. Callers who
 * want a valid file must match rows, width, bit count and palette themselves.
 */
#include "tests/support/BmpFixture.h"

#include <algorithm>
#include <cstdlib>

namespace fixture {
namespace {

void put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The file of bmp whose headers state a pixel array of statedPixelBytes.
Bytes encodeStating(const Bmp& bmp, std::uint32_t statedPixelBytes) {
  // Everything between the file header and the pixels is collected here first, because the pixel
  // offset depends on its final size.
  Bytes info;
  // The 12-byte header has 16-bit width and height, ends after the bit count, and is followed by
  // palette entries of three bytes instead of four.
  const bool core = bmp.headerSize == 12;
  put32(info, bmp.headerSize);
  if (core) {
    put16(info, static_cast<std::uint32_t>(bmp.width));
    put16(info, static_cast<std::uint32_t>(bmp.height));
  } else {
    put32(info, static_cast<std::uint32_t>(bmp.width));
    // A negative height is stored in two's complement: -288 becomes 0xFFFFFEE0.
    put32(info, static_cast<std::uint32_t>(bmp.height));
  }
  put16(info, bmp.planes);
  put16(info, bmp.bitCount);
  if (!core) {
    put32(info, bmp.compression);
    put32(info, statedPixelBytes);
    put32(info, 2835);
    put32(info, 2835);
    put32(info, bmp.colorsUsed);
    put32(info, 0);
    // Larger headers hold the masks inside them. With a size of 52 the four masks reach byte 56
    // and the resize cuts off alpha; with 108 it adds 52 zero bytes.
    if (bmp.headerSize > 40)
      for (std::uint32_t mask : bmp.masks) put32(info, mask);
    // Fields past the header's size do not exist; the rest stay zero.
    info.resize(bmp.headerSize, 0);
  }
  // A 40-byte header has no room for masks, so they follow it, three here and four for
  // kAlphaBitFields, and count towards the pixel offset.
  if (bmp.headerSize == 40 && bmp.compression == kBitFields)
    for (int i = 0; i < 3; ++i) put32(info, bmp.masks[static_cast<std::size_t>(i)]);
  if (bmp.headerSize == 40 && bmp.compression == kAlphaBitFields)
    for (std::uint32_t mask : bmp.masks) put32(info, mask);
  for (std::uint32_t colour : bmp.palette) {
    info.push_back(static_cast<unsigned char>(colour));
    info.push_back(static_cast<unsigned char>(colour >> 8));
    info.push_back(static_cast<unsigned char>(colour >> 16));
    if (!core) info.push_back(0);
  }

  Bytes file{'B', 'M'};
  // 14 is the size of the file header written here. A 40-byte header without masks or palette puts
  // the pixels at 54.
  const auto offset = static_cast<std::uint32_t>(14 + info.size());
  put32(file, offset + statedPixelBytes);
  put32(file, 0);
  put32(file, offset);
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), bmp.pixels.begin(), bmp.pixels.end());
  return file;
}

// The size of the uncompressed pixel array of bmp's width, height and bit
// count, rows padded to four bytes (at most what 32 bits can state).
std::uint32_t uncompressedPixelBytes(const Bmp& bmp) {
  // Widened before abs() because the lowest 32-bit value has no positive counterpart in 32 bits.
  const auto width = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(bmp.width)));
  const auto height = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(bmp.height)));
  // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words
  // or 16 bytes. 30000 x 30000 such pixels give 2,700,000,000 bytes, which only an unsigned 32-bit
  // field can state.
  const std::uint64_t bytes = (width * bmp.bitCount + 31) / 32 * 4 * height;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, UINT32_MAX));
}

}  // namespace

Bytes encode(const Bmp& bmp) {
  return encodeStating(bmp, static_cast<std::uint32_t>(bmp.pixels.size()));
}

Bytes truncated(const Bmp& bmp) { return encodeStating(bmp, uncompressedPixelBytes(bmp)); }

Bytes pixelArray(const std::vector<Bytes>& rowsTopFirst, bool topDown) {
  Bytes out;
  for (std::size_t i = 0; i < rowsTopFirst.size(); ++i) {
    const Bytes& row = rowsTopFirst[topDown ? i : rowsTopFirst.size() - 1 - i];
    out.insert(out.end(), row.begin(), row.end());
    // Padding the whole array pads the row just added, since every earlier row already ended on a
    // multiple of four: two 5-byte rows end at 8 and then at 16.
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

Bytes words(std::initializer_list<std::uint16_t> values) {
  Bytes out;
  for (auto v : values) put16(out, v);
  return out;
}

Bytes dwords(std::initializer_list<std::uint32_t> values) {
  Bytes out;
  for (auto v : values) put32(out, v);
  return out;
}

// Each value is cut to its low byte: pixelAt(300, 2) is 44, 2 and 79, the last from 2100 + 26 + 1
// = 2127.
std::array<unsigned char, 3> pixelAt(int x, int y) {
  return {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
          static_cast<unsigned char>(x * 7 + y * 13 + 1)};
}

Bytes bgr24(int width, int height, bool topDown) {
  std::vector<Bytes> rows;
  for (int y = 0; y < height; ++y) {
    Bytes row;
    for (int x = 0; x < width; ++x) {
      const auto p = pixelAt(x, y);
      row.insert(row.end(), p.begin(), p.end());
    }
    rows.push_back(std::move(row));
  }
  Bmp bmp;
  bmp.width = width;
  // The sign must agree with the row order passed to pixelArray() below, or a reader would see the
  // picture upside down.
  bmp.height = topDown ? -height : height;
  bmp.pixels = pixelArray(rows, topDown);
  return encode(bmp);
}

Bmp withPixels(std::uint32_t headerSize, std::uint16_t bitCount, std::uint32_t compression,
               std::vector<std::uint32_t> palette, std::array<std::uint32_t, 4> masks,
               std::vector<Bytes> rowsTopFirst, int width) {
  Bmp bmp;
  bmp.headerSize = headerSize;
  bmp.bitCount = bitCount;
  bmp.compression = compression;
  bmp.palette = std::move(palette);
  bmp.masks = masks;
  bmp.width = width;
  // The height follows from the number of rows, but the width must be given: rows are packed
  // bytes, and 4 bytes may be 8 pixels of 4 bits or 4 of 8 bits.
  bmp.height = static_cast<std::int32_t>(rowsTopFirst.size());
  // Stored bottom row first, as the positive height says.
  bmp.pixels = fixture::pixelArray(rowsTopFirst);
  return bmp;
}

}  // namespace fixture
