// Small PNG files written with libpng for the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace fixture {

struct PngContent {
  int width = 1;
  int height = 1;
  int colorType = 0;   // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  std::vector<std::uint32_t> palette;      // 0xRRGGBB
  std::vector<std::uint8_t> paletteAlpha;  // tRNS for palette files
  std::optional<std::uint16_t> keyGrey;    // tRNS for greyscale files
  std::optional<std::uint16_t> keyRed, keyGreen, keyBlue;  // tRNS for RGB files
  std::vector<std::uint16_t> samples;      // row by row, channel by channel
};

std::vector<unsigned char> MakePng(const PngContent& content);

}  // namespace fixture
