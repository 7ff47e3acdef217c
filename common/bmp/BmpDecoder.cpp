#include "common/bmp/BmpDecoder.h"

#include "common/bmp/BmpHeader.h"
#include "common/bmp/BmpRle.h"

#include <bit>
#include <cstring>

namespace bmp {
namespace {

// One colour channel of a bit-field pixel, scaled to eight bits.
class Channel {
 public:
  Channel(std::uint32_t mask, std::uint32_t missing)
      : mask_(mask), missing_(missing),
        shift_(mask ? std::countr_zero(mask) : 0),
        bits_(std::popcount(mask)),
        max_(mask >> shift_) {}

  std::uint32_t operator()(std::uint32_t pixel) const {
    if (bits_ == 0) return missing_;
    const std::uint32_t v = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return v >> (bits_ - 8);
    return (v * 255 + max_ / 2) / max_;
  }

 private:
  std::uint32_t mask_, missing_;
  int shift_, bits_;
  std::uint32_t max_;
};

bool masksAre(const ChannelMasks& m, std::uint32_t r, std::uint32_t g, std::uint32_t b,
              std::uint32_t a) {
  return m.red == r && m.green == g && m.blue == b && m.alpha == a;
}

PixelLayout layoutFor(const Header& header) {
  switch (header.bitCount) {
    case 1: return PixelLayout::Indexed1;
    case 4: return PixelLayout::Indexed4;
    case 8: return PixelLayout::Indexed8;
    case 24: return PixelLayout::Bgr24;
    case 16:
      if (masksAre(header.masks, 0x7C00, 0x03E0, 0x001F, 0)) return PixelLayout::Rgb555;
      if (masksAre(header.masks, 0xF800, 0x07E0, 0x001F, 0)) return PixelLayout::Rgb565;
      return PixelLayout::Bgra32;
    default: return PixelLayout::Bgra32;
  }
}

// Rows of bit-field pixels (16 or 32 bits) to blue, green, red, alpha.
void expandBitFields(const unsigned char* src, int bitCount, const ChannelMasks& masks, int width,
                     unsigned char* dst) {
  const Channel red(masks.red, 0), green(masks.green, 0), blue(masks.blue, 0),
      alpha(masks.alpha, 255);
  for (int x = 0; x < width; ++x) {
    std::uint32_t pixel;
    if (bitCount == 16) {
      pixel = src[0] | static_cast<std::uint32_t>(src[1]) << 8;
      src += 2;
    } else {
      pixel = src[0] | static_cast<std::uint32_t>(src[1]) << 8 |
              static_cast<std::uint32_t>(src[2]) << 16 | static_cast<std::uint32_t>(src[3]) << 24;
      src += 4;
    }
    dst[0] = static_cast<unsigned char>(blue(pixel));
    dst[1] = static_cast<unsigned char>(green(pixel));
    dst[2] = static_cast<unsigned char>(red(pixel));
    dst[3] = static_cast<unsigned char>(alpha(pixel));
    dst += 4;
  }
}

// Checks that the file holds all rows before the image is allocated.
Image decodeUncompressed(const Header& header, const unsigned char* src, std::size_t size) {
  const auto width = static_cast<std::uint64_t>(header.width);
  const auto bits = static_cast<std::uint64_t>(header.bitCount);
  const std::uint64_t srcStride = (width * bits + 31) / 32 * 4;
  const std::uint64_t rowBytes = (width * bits + 7) / 8;
  // The last row may go without its padding.
  if (rowBytes > size || (size - rowBytes) / srcStride < static_cast<std::uint64_t>(header.height - 1))
    failInvalid();
  Image image = blankImage(header.width, header.height, layoutFor(header));

  const bool copyAsStored = bitsPerPixel(image.layout) == header.bitCount &&
                            (header.bitCount != 32 ||
                             (masksAre(header.masks, 0xFF0000, 0xFF00, 0xFF, 0) ||
                              masksAre(header.masks, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)));
  for (int i = 0; i < header.height; ++i) {
    const unsigned char* in = src + srcStride * static_cast<std::uint64_t>(i);
    unsigned char* out = image.row(header.topDown ? i : header.height - 1 - i);
    if (!copyAsStored) {
      expandBitFields(in, header.bitCount, header.masks, header.width, out);
      continue;
    }
    std::memcpy(out, in, rowBytes);
    if (header.bitCount == 32 && header.masks.alpha == 0)
      for (int x = 0; x < header.width; ++x) out[4 * x + 3] = 255;
  }
  return image;
}

}  // namespace

Image decode(const unsigned char* data, std::size_t size) {
  Header header = readHeader(data, size);
  const unsigned char* pixels = data + header.pixelOffset;
  const std::size_t available = size - header.pixelOffset;
  Image image;
  if (header.compression == Compression::Rle8 || header.compression == Compression::Rle4) {
    checkRle(pixels, available, header.width, header.height, layoutFor(header));
    image = blankImage(header.width, header.height, layoutFor(header));
    decodeRle(pixels, available, image);
  } else {
    image = decodeUncompressed(header, pixels, available);
  }
  image.palette = std::move(header.palette);
  return image;
}

}  // namespace bmp
