// The raw-pixel route of mode 3: a BMP file decoded into a PixelBuffer.
#pragma once

#include <string>
#include <vector>

namespace eval {

// Throws platform::Exception with the BMP reader's message.
std::vector<unsigned char> readPixelBuffer(const std::string& gbkPath);

}  // namespace eval
