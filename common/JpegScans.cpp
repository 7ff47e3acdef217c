#include "common/JpegScans.h"

#include <cstring>

namespace common {
namespace {

bool isRestart(unsigned char marker) { return marker >= 0xD0 && marker <= 0xD7; }

// The position of the first marker at or after pos in entropy-coded data,
// or size: 0xFF 0x00 is a stuffed byte and restarts belong to the scan.
std::size_t nextMarker(const unsigned char* data, std::size_t size, std::size_t pos) {
  while (pos + 1 < size) {
    const void* found = std::memchr(data + pos, 0xFF, size - pos - 1);
    if (!found) return size;
    pos = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - data);
    const unsigned char next = data[pos + 1];
    if (next == 0x00 || isRestart(next)) {
      pos += 2;
    } else if (next == 0xFF) {
      ++pos;  // fill byte
    } else {
      return pos;
    }
  }
  return size;
}

}  // namespace

std::size_t countJpegScans(const unsigned char* data, std::size_t size, std::size_t upTo) {
  std::size_t scans = 0, pos = 2;  // past the start of image
  while (scans < upTo && pos + 1 < size) {
    if (data[pos] != 0xFF || data[pos + 1] == 0xFF) {  // stray or fill bytes
      ++pos;
      continue;
    }
    const unsigned char marker = data[pos + 1];
    if (marker == 0xD9) break;  // end of image
    if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || isRestart(marker)) {
      pos += 2;
      continue;
    }
    if (pos + 4 > size) break;
    pos += 2 + (std::size_t{data[pos + 2]} << 8 | data[pos + 3]);
    if (marker == 0xDA) {
      ++scans;
      pos = nextMarker(data, size, pos);
    }
  }
  return scans;
}

}  // namespace common
