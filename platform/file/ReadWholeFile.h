// Reads a file named by a GBK path whole into memory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Largest file or decoded picture the readers take: 256 MiB.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{256} << 20;

// Throws platform::Exception naming the file and the reason when it cannot be
// read, or when it is larger than maxBytes.
std::vector<unsigned char> ReadWholeFile(const std::string& gbkPath,
                                         std::size_t maxBytes = kMaxPictureBytes);

}  // namespace platform
