// The project's BMP decoder: a whole BMP file in memory to an Image.
#pragma once

#include "common/bmp/BmpImage.h"

#include <cstddef>

namespace bmp {

// Keeps the file's pixel format: 1, 4 and 8 bits with their palette; 16 bits
// as 5-5-5 or 5-6-5 words; 24 bits; 32 bits as blue, green, red, alpha
// (alpha 255 when the file has none). Other 16-bit masks become 32 bits.
// Fails with common::Exception("Bitmap image is not valid"), or with a
// message naming the size when the pixels would take too much memory.
Image decode(const unsigned char* data, std::size_t size);

}  // namespace bmp
