// Converts one row of pixels between a stored layout and 0xAARRGGBB values.
#pragma once

#include "common/bmp/BmpImage.h"

#include <cstdint>
#include <span>

namespace bmp {

// Reads width pixels of a row. An index past the palette gives opaque black.
void rowToArgb(PixelLayout layout, const unsigned char* row, int width,
               std::span<const std::uint32_t> palette, std::uint32_t* argb);

// Writes width pixels of a row; layout must not be an indexed one.
void rowFromArgb(PixelLayout layout, const std::uint32_t* argb, int width, unsigned char* row);

}  // namespace bmp
