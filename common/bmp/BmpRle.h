// Run-length encoded pixels (RLE8 and RLE4) into an indexed image.
#pragma once

#include "common/bmp/BmpImage.h"

#include <cstddef>

namespace bmp {

// Decodes into a zeroed image of layout Indexed8 or Indexed4; pixels the
// data skips keep index 0. Fails with "Bitmap image is not valid" when a run
// leaves the image or the data ends before the last row is done.
void decodeRle(const unsigned char* data, std::size_t size, Image& image);

// Fails as decodeRle would, without writing anything: run before the image is
// allocated, so that a damaged file costs no memory for its stated size.
// Also refuses, naming the sizes, a picture far larger than its stream could
// hold (over 16 MiB of pixels and over 8192 bytes of them per stream byte).
void checkRle(const unsigned char* data, std::size_t size, int width, int height,
              PixelLayout layout);

}  // namespace bmp
