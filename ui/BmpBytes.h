// An uncompressed bottom-up BMP file in memory, to hand pixels of any depth
// and a palette to TBitmap::LoadFromMemory.
#pragma once

#include <cstdint>
#include <vector>

namespace ui {

struct BmpPixels {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;                // 1, 4, 8 or 24
  std::vector<std::uint32_t> palette;   // 0x00RRGGBB, for 1, 4 and 8 bits
  // Top row first: one palette index a pixel, or blue, green, red.
  std::vector<std::uint8_t> pixels;
};

std::vector<unsigned char> BmpBytes(const BmpPixels& image);

}  // namespace ui
