// Reads a file whole into memory.
#pragma once

#include "common/FilePath.h"
#include "common/PictureLimits.h"

#include <cstddef>
#include <string>
#include <vector>

namespace common {

// Reads regular files only, so that a FIFO or a device named like a picture
// answers at once. Throws common::Exception naming the file and the reason
// (its GBK path) and the reason when it cannot be read, or when it is larger
// than maxBytes.
std::vector<unsigned char> ReadWholeFile(const FilePath& file,
                                         std::size_t maxBytes = kPictureLimits.maxBytes);

// The same for a file named by the path as it is on disk.
std::vector<unsigned char> ReadWholeDiskFile(const std::string& diskPath,
                                             std::size_t maxBytes = kPictureLimits.maxBytes);

}  // namespace common
