// How many scans a JPEG file holds, counted from its markers before any
// pixel is decoded. libjpeg makes a pass over the whole picture for each
// scan of a progressive file, and accepts empty and repeated scans with a
// warning, so a small file of many scans would hold its decoder for minutes.
#pragma once

#include <cstddef>

namespace common {

// Real progressive files have about ten; a baseline file one per colour
// component at most.
inline constexpr std::size_t kMaxJpegScans = 256;

// The start-of-scan markers in a JPEG's bytes, counting stops at upTo. The
// entropy-coded data between markers is skipped; counting ends at the
// end-of-image marker or the end of the bytes.
std::size_t countJpegScans(const unsigned char* data, std::size_t size, std::size_t upTo);

}  // namespace common
