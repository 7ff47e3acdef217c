#include "plate-engine/src/ImageHeader.h"

#include "common/JpegScans.h"
#include "common/PictureLimits.h"

#include <algorithm>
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

// The frame header (an SOFn marker) of a JPEG, or nothing when none comes
// before the first scan.
const unsigned char* jpegFrame(const unsigned char* data, std::size_t size) {
  std::size_t pos = 2;
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return nullptr;
    const unsigned char marker = data[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return nullptr;  // no frame yet
    const std::size_t length = bigEndian16(data + pos + 2);
    if (length < 2) return nullptr;
    const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                         marker != 0xC8 && marker != 0xCC;
    if (isFrame) return pos + 9 <= size && length >= 7 ? data + pos : nullptr;
    pos += 2 + length;
  }
  return nullptr;
}

std::optional<ImageSize> jpegSize(const unsigned char* data, std::size_t size) {
  const unsigned char* frame = jpegFrame(data, size);
  if (!frame) return std::nullopt;
  return ImageSize{static_cast<int>(bigEndian16(frame + 7)),
                   static_cast<int>(bigEndian16(frame + 5))};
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

bool isPng(const unsigned char* data, std::size_t size) {
  static const unsigned char kPngSignature[8] = {0x89, 'P',  'N',  'G',
                                                 '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, kPngSignature, 8) == 0;
}

// Each chunk: length, type, data, CRC.
std::optional<std::string> pngChunkPastEnd(const unsigned char* data, std::size_t size) {
  std::size_t pos = 8;
  while (size - pos >= 8) {
    const std::uint64_t length = bigEndian32(data + pos);
    const std::string type(reinterpret_cast<const char*>(data + pos + 4), 4);
    if (length + 12 > size - pos)
      return "its " + type + " chunk claims " + std::to_string(length) +
             " bytes, more than the file has left";
    if (type == "IEND") break;
    pos += static_cast<std::size_t>(length) + 12;
  }
  return std::nullopt;
}

// A progressive decoder keeps every component's coefficients, two bytes
// each, for the whole picture (in 8 x 8 blocks).
std::uint64_t coefficientBytes(const unsigned char* frame, const unsigned char* end) {
  if (end - frame < 10) return 0;
  const std::uint64_t height = bigEndian16(frame + 5), width = bigEndian16(frame + 7);
  const int components = frame[9];
  if (end - frame < 10 + 3 * components) return 0;
  int maxH = 1, maxV = 1;
  for (int c = 0; c < components; ++c) {
    maxH = std::max(maxH, frame[11 + 3 * c] >> 4);
    maxV = std::max(maxV, frame[11 + 3 * c] & 15);
  }
  std::uint64_t bytes = 0;
  for (int c = 0; c < components; ++c) {
    const int h = std::max(1, frame[11 + 3 * c] >> 4), v = std::max(1, frame[11 + 3 * c] & 15);
    const std::uint64_t blocksAcross = (width * h + 8 * maxH - 1) / (8 * maxH);
    const std::uint64_t blocksDown = (height * v + 8 * maxV - 1) / (8 * maxV);
    bytes += blocksAcross * blocksDown * 64 * 2;
  }
  return bytes;
}

}  // namespace

std::optional<std::string> decodingHazard(const unsigned char* data, std::size_t size) {
  if (!data || size < 4) return std::nullopt;
  if (isPng(data, size)) return pngChunkPastEnd(data, size);
  if (data[0] == 0xFF && data[1] == 0xD8) {
    const unsigned char* frame = jpegFrame(data, size);
    const bool progressive = frame && (frame[1] == 0xC2 || frame[1] == 0xC6 ||
                                       frame[1] == 0xCA || frame[1] == 0xCE);
    if (progressive && coefficientBytes(frame, data + size) > common::kPictureLimits.maxBytes)
      return "its progressive coefficients need more than " +
             std::to_string(common::kPictureLimits.maxMiB()) + " MiB";
    if (common::countJpegScans(data, size, common::kMaxJpegScans + 1) > common::kMaxJpegScans)
      return "it has more than " + std::to_string(common::kMaxJpegScans) + " scans";
  }
  return std::nullopt;
}

std::optional<ImageSize> readImageSize(const unsigned char* data,
                                       std::size_t size) {
  if (!data || size < 4) return std::nullopt;
  if (data[0] == 0xFF && data[1] == 0xD8) return jpegSize(data, size);
  if (isPng(data, size)) return pngSize(data, size);
  if (data[0] == 'B' && data[1] == 'M') return bmpSize(data, size);
  return std::nullopt;
}

bool isDecodableSize(const ImageSize& size) {
  const common::PictureLimits& limits = common::kPictureLimits;
  return size.width > 0 && size.height > 0 && size.width <= limits.maxSide &&
         size.height <= limits.maxSide &&
         static_cast<long long>(size.width) * size.height <= limits.maxPixels;
}

}  // namespace plate
