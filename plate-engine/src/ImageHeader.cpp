#include "ImageHeader.h"

#include <cstdint>
#include <cstring>

namespace plate {
namespace {

uint32_t bigEndian16(const unsigned char* p) {
  return (uint32_t{p[0]} << 8) | p[1];
}

uint32_t bigEndian32(const unsigned char* p) {
  return (bigEndian16(p) << 16) | bigEndian16(p + 2);
}

int32_t littleEndian32(const unsigned char* p) {
  const uint32_t v = uint32_t{p[0]} | (uint32_t{p[1]} << 8) |
                     (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
  return static_cast<int32_t>(v);
}

int littleEndian16(const unsigned char* p) { return p[0] | (p[1] << 8); }

std::optional<ImageSize> jpegSize(const unsigned char* data, std::size_t size) {
  std::size_t pos = 2;
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return std::nullopt;
    const unsigned char marker = data[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame yet
    const std::size_t length = bigEndian16(data + pos + 2);
    if (length < 2) return std::nullopt;
    const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                         marker != 0xC8 && marker != 0xCC;
    if (isFrame) {
      if (pos + 9 > size || length < 7) return std::nullopt;
      return ImageSize{static_cast<int>(bigEndian16(data + pos + 7)),
                       static_cast<int>(bigEndian16(data + pos + 5))};
    }
    pos += 2 + length;
  }
  return std::nullopt;
}

std::optional<ImageSize> pngSize(const unsigned char* data, std::size_t size) {
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return std::nullopt;
  const uint32_t width = bigEndian32(data + 16);
  const uint32_t height = bigEndian32(data + 20);
  if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
  return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<ImageSize> bmpSize(const unsigned char* data, std::size_t size) {
  if (size < 26) return std::nullopt;
  const int32_t headerSize = littleEndian32(data + 14);
  if (headerSize == 12)
    return ImageSize{littleEndian16(data + 18), littleEndian16(data + 20)};
  const int32_t width = littleEndian32(data + 18);
  int32_t height = littleEndian32(data + 22);
  if (height == INT32_MIN) return std::nullopt;
  if (height < 0) height = -height;  // top-down rows
  return ImageSize{width, height};
}

}  // namespace

std::optional<ImageSize> readImageSize(const unsigned char* data,
                                       std::size_t size) {
  if (!data || size < 4) return std::nullopt;
  if (data[0] == 0xFF && data[1] == 0xD8) return jpegSize(data, size);
  static const unsigned char kPngSignature[8] = {0x89, 'P',  'N',  'G',
                                                 '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0)
    return pngSize(data, size);
  if (data[0] == 'B' && data[1] == 'M') return bmpSize(data, size);
  return std::nullopt;
}

bool isDecodableSize(const ImageSize& size) {
  return size.width > 0 && size.height > 0 && size.width <= kMaxImageSide &&
         size.height <= kMaxImageSide &&
         static_cast<long long>(size.width) * size.height <= kMaxImagePixels;
}

}  // namespace plate
