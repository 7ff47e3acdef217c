// Writes small uncompressed bottom-up BMP files for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct Bgr {
  uint8_t blue, green, red;
};

// A 24-bit BMP whose pixel (x, y), y counted from the top, is pixel(x, y).
inline std::string Bmp24(int width, int height, const std::function<Bgr(int, int)>& pixel) {
  auto put32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [](std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  };
  uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  uint32_t imageSize = stride * static_cast<uint32_t>(height);
  std::string file = "BM";
  put32(file, 54 + imageSize);
  put32(file, 0);
  put32(file, 54);
  put32(file, 40);
  put32(file, static_cast<uint32_t>(width));
  put32(file, static_cast<uint32_t>(height));
  put16(file, 1);
  put16(file, 24);
  for (uint32_t v : {0u, imageSize, 2835u, 2835u, 0u, 0u}) put32(file, v);
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      Bgr p = pixel(x, y);
      row += static_cast<char>(p.blue);
      row += static_cast<char>(p.green);
      row += static_cast<char>(p.red);
    }
    row.resize(stride, '\0');
    file += row;
  }
  return file;
}

// A pixel that tells its place: blue and green from x, red from y.
inline Bgr PlacePixel(int x, int y) {
  return {static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(x >> 8),
          static_cast<uint8_t>(y & 0xFF)};
}
