// The headers of a BMP file, read and checked: file header, one of the info
// header kinds, bit-field masks and palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmp {

enum class Compression { None, Rle8, Rle4, BitFields };

struct ChannelMasks {
  std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};

struct Header {
  int width = 0;
  int height = 0;          // always positive
  bool topDown = false;    // the file stores its top row first
  int bitCount = 0;        // 1, 4, 8, 16, 24 or 32
  Compression compression = Compression::None;
  ChannelMasks masks;      // for 16 and 32 bits; the defaults when none are given
  std::vector<std::uint32_t> palette;  // 0xAARRGGBB, 2^bitCount entries for <= 8 bits
  std::size_t pixelOffset = 0;         // inside the file
};

// Fails with "Bitmap image is not valid" on anything it does not accept.
Header readHeader(const unsigned char* data, std::size_t size);

[[noreturn]] void failInvalid();

}  // namespace bmp
