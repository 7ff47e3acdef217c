#include "common/bmp/BmpHeader.h"

#include "common/Exception.h"

#include <algorithm>
#include <bit>

namespace bmp {

void failInvalid() { throw common::Exception("Bitmap image is not valid"); }

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;    // OS/2 1.x
constexpr std::uint32_t kOs2ShortHeaderSize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kOs2HeaderSize = 64;     // OS/2 2.x

enum : std::uint32_t {
  kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitFields = 3, kBiAlphaBitFields = 6,
};

// Bounds-checked little-endian reads.
class Bytes {
 public:
  Bytes(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  bool has(std::size_t offset, std::size_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  std::uint16_t u16(std::size_t at) const {
    if (!has(at, 2)) failInvalid();
    return static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8);
  }
  std::uint32_t u32(std::size_t at) const {
    if (!has(at, 4)) failInvalid();
    return data_[at] | static_cast<std::uint32_t>(data_[at + 1]) << 8 |
           static_cast<std::uint32_t>(data_[at + 2]) << 16 |
           static_cast<std::uint32_t>(data_[at + 3]) << 24;
  }
  std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
  const unsigned char* at(std::size_t offset) const { return data_ + offset; }

 private:
  const unsigned char* data_;
  std::size_t size_;
};

bool isKnownHeaderSize(std::uint32_t size) {
  switch (size) {
    case kCoreHeaderSize: case kOs2ShortHeaderSize: case kInfoHeaderSize:
    case 52: case 56: case kOs2HeaderSize: case 108: case 124:
      return true;
    default:
      return false;
  }
}

bool compressionFits(std::uint32_t compression, int bitCount) {
  switch (compression) {
    case kBiRgb:
      return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
             bitCount == 24 || bitCount == 32;
    case kBiRle8: return bitCount == 8;
    case kBiRle4: return bitCount == 4;
    case kBiBitFields:
    case kBiAlphaBitFields: return bitCount == 16 || bitCount == 32;
    default: return false;  // JPEG, PNG and the rest
  }
}

bool isContiguous(std::uint32_t mask) {
  if (mask == 0) return true;
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

bool masksAreSound(const ChannelMasks& m, int bitCount) {
  const std::uint32_t all[] = {m.red, m.green, m.blue, m.alpha};
  const std::uint64_t limit = (std::uint64_t{1} << bitCount) - 1;
  std::uint32_t seen = 0;
  for (std::uint32_t mask : all) {
    if (!isContiguous(mask) || mask > limit || (seen & mask) != 0) return false;
    seen |= mask;
  }
  return m.red | m.green | m.blue;
}

ChannelMasks defaultMasks(int bitCount) {
  if (bitCount == 16) return {0x7C00, 0x03E0, 0x001F, 0};
  return {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
}

}  // namespace

Header readHeader(const unsigned char* data, std::size_t size) {
  const Bytes file(data, size);
  if (!file.has(0, kFileHeaderSize + 4) || data[0] != 'B' || data[1] != 'M') failInvalid();
  const std::uint32_t pixelOffset = file.u32(10);
  const std::uint32_t headerSize = file.u32(kFileHeaderSize);
  if (!isKnownHeaderSize(headerSize) || !file.has(kFileHeaderSize, headerSize)) failInvalid();

  const std::size_t h = kFileHeaderSize;
  const bool core = headerSize == kCoreHeaderSize;
  std::int64_t width, height;
  std::uint32_t planes, bitCount, compression = kBiRgb, colorsUsed = 0;
  if (core) {
    width = file.u16(h + 4);
    height = file.u16(h + 6);
    planes = file.u16(h + 8);
    bitCount = file.u16(h + 10);
  } else {
    width = file.i32(h + 4);
    height = file.i32(h + 8);
    planes = file.u16(h + 12);
    bitCount = file.u16(h + 14);
    if (headerSize >= 20) compression = file.u32(h + 16);
    if (headerSize >= 36) colorsUsed = file.u32(h + 32);
  }
  // OS/2 2.x gives codes 3 and 4 to Huffman and RLE24, which are not read.
  if (headerSize == kOs2HeaderSize && compression >= kBiBitFields) failInvalid();

  Header out;
  out.topDown = height < 0;
  if (out.topDown) height = -height;
  if (planes != 1 || width <= 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
    failInvalid();
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.bitCount = static_cast<int>(bitCount);
  if (!compressionFits(compression, out.bitCount)) failInvalid();
  const bool rle = compression == kBiRle8 || compression == kBiRle4;
  if (rle && out.topDown) failInvalid();
  out.compression = compression == kBiRle8   ? Compression::Rle8
                    : compression == kBiRle4 ? Compression::Rle4
                    : compression == kBiRgb  ? Compression::None
                                             : Compression::BitFields;

  // Bit-field masks sit in the larger headers, or just after a 40-byte one.
  std::size_t maskBytes = 0;
  out.masks = defaultMasks(out.bitCount);
  if (out.compression == Compression::BitFields) {
    const std::size_t m = h + kInfoHeaderSize;
    if (headerSize == kInfoHeaderSize) maskBytes = compression == kBiAlphaBitFields ? 16 : 12;
    const bool hasAlphaMask = headerSize >= 56 || maskBytes == 16;
    out.masks = {file.u32(m), file.u32(m + 4), file.u32(m + 8),
                 hasAlphaMask ? file.u32(m + 12) : 0};
    if (!masksAreSound(out.masks, out.bitCount)) failInvalid();
  }

  const std::size_t paletteOffset = h + headerSize + maskBytes;
  if (pixelOffset < paletteOffset || pixelOffset > size) failInvalid();
  out.pixelOffset = pixelOffset;

  if (out.bitCount <= 8) {
    const std::size_t full = std::size_t{1} << out.bitCount;
    const std::size_t entrySize = core ? 3 : 4;
    std::size_t count = colorsUsed != 0 && colorsUsed < full ? colorsUsed : full;
    count = std::min(count, (pixelOffset - paletteOffset) / entrySize);
    out.palette.assign(full, 0xFF000000u);
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char* e = file.at(paletteOffset + i * entrySize);
      out.palette[i] = 0xFF000000u | static_cast<std::uint32_t>(e[2]) << 16 |
                       static_cast<std::uint32_t>(e[1]) << 8 | e[0];
    }
  }
  return out;
}

}  // namespace bmp
