// Reads a file named by a GBK path whole into memory.
#pragma once

#include "common/PictureLimits.h"

#include <cstddef>
#include <string>
#include <vector>

namespace common {

// Reads regular files only, so that a FIFO or a device named like a picture
// answers at once. Throws common::Exception naming the file and the reason
// when it cannot be read, or when it is larger than maxBytes.
std::vector<unsigned char> ReadWholeFile(const std::string& gbkPath,
                                         std::size_t maxBytes = kPictureLimits.maxBytes);

// The same for a file named by the path as it is on disk.
std::vector<unsigned char> ReadWholeDiskFile(const std::string& diskPath,
                                             std::size_t maxBytes = kPictureLimits.maxBytes);

}  // namespace common
