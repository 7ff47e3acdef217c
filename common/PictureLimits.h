// The one set of limits that every picture reader applies: the window's
// readers, the BMP codec, the raw-pixel frame and the default engine.
#pragma once

#include <cstddef>

namespace common {

struct PictureLimits {
  // Largest picture file read whole, and largest decoded picture.
  std::size_t maxBytes;
  // A bitmap file may hold its palette and gaps besides its pixels.
  std::size_t maxBitmapFileBytes;
  // Largest side and area the default engine decodes.
  int maxSide;
  long long maxPixels;

  // maxBytes as a figure for messages: 256 for "256 MiB".
  constexpr std::size_t maxMiB() const { return maxBytes >> 20; }
};

inline constexpr PictureLimits kPictureLimits{
    .maxBytes = std::size_t{256} << 20,
    .maxBitmapFileBytes = (std::size_t{256} << 20) + (std::size_t{64} << 20),
    .maxSide = 16384,
    .maxPixels = 50'000'000,
};

}  // namespace common
