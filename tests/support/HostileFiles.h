// Small picture files that claim far more than they hold: the shapes of
// libpng's crasher files, size bombs, and cut or damaged JPEG, PNG and BMP
// files. Each is a few dozen bytes to a few kilobytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/BmpFixture.h"

namespace hostile {

using Bytes = std::vector<unsigned char>;

struct File {
  std::string name;
  Bytes bytes;
};

inline void put32be(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

inline std::uint32_t crc32(const unsigned char* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// A chunk whose length field says `declared` while `data` follows.
inline void chunk(Bytes& out, const char* type, const Bytes& data, std::uint32_t declared) {
  put32be(out, declared);
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32be(out, crc32(out.data() + start, out.size() - start));
}

inline void chunk(Bytes& out, const char* type, const Bytes& data) {
  chunk(out, type, data, static_cast<std::uint32_t>(data.size()));
}

// The signature and the header of an 8-bit RGB picture.
inline Bytes pngStart(std::uint32_t width, std::uint32_t height) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put32be(header, width);
  put32be(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});
  chunk(out, "IHDR", header);
  return out;
}

// A picture of 2 x 1 grey pixels, zlib-stored (no compression).
inline Bytes tinyPng() {
  Bytes out = pngStart(2, 1);
  const Bytes rows = {0, 90, 90, 90, 160, 160, 160};
  Bytes stored = {0x78, 0x01, 0x01, 7, 0, 0xF8, 0xFF};
  stored.insert(stored.end(), rows.begin(), rows.end());
  std::uint32_t a = 1, b = 0;  // Adler-32 of the rows
  for (unsigned char c : rows) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32be(stored, b << 16 | a);
  chunk(out, "IDAT", stored);
  chunk(out, "IEND", {});
  return out;
}

inline Bytes jpegFrame(unsigned char sof, std::uint16_t width, std::uint16_t height) {
  Bytes out = {0xFF, 0xD8, 0xFF, sof, 0, 17, 8,
               static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height),
               static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width), 3,
               1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0};
  // A scan of all three components follows, with no tables before it.
  out.insert(out.end(), {0xFF, 0xDA, 0, 12, 3, 1, 0, 2, 0, 3, 0, 0, 63, 0});
  out.resize(out.size() + 2048, 0x55);
  return out;
}

// libpng's crasher shapes: an ancillary chunk declared 1 GiB long in a file
// that ends at once.
inline std::vector<File> pngChunkBombs() {
  std::vector<File> files;
  for (const char* type : {"zTXt", "tEXt", "iTXt", "sPLT", "pCAL", "sCAL", "eXIf", "iCCP"}) {
    Bytes out = pngStart(32, 32);
    put32be(out, 1u << 30);
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), {'k', 'e', 'y', 0, 0});
    files.push_back({std::string("bomb-") + type + ".png", out});
  }
  return files;
}

// 32 KB of RLE4 stating 16000 x 16000 pixels (128 MB as 4-bit indices, a
// GB at 32 bits a pixel): the bottom 256 rows white, the rest black.
inline Bytes rle4Bomb() {
  fixture::Bmp bmp;
  bmp.width = bmp.height = 16000;
  bmp.bitCount = 4;
  bmp.compression = fixture::kRle4;
  bmp.colorsUsed = 2;
  bmp.palette = {0x000000, 0xFFFFFF};
  for (int row = 0; row < 256; ++row) {
    for (int run = 0; run < 62; ++run) bmp.pixels.insert(bmp.pixels.end(), {255, 0x11});
    bmp.pixels.insert(bmp.pixels.end(), {190, 0x11, 0, 0});  // 16000 pixels, end of line
  }
  bmp.pixels.insert(bmp.pixels.end(), {0, 1});  // end of bitmap
  return fixture::encode(bmp);
}

inline std::vector<File> allFiles() {
  std::vector<File> files = pngChunkBombs();
  const Bytes good = tinyPng();

  Bytes sizeBomb = pngStart(16384, 16384);  // 16384 x 16384 RGB
  chunk(sizeBomb, "IDAT", {0x78, 0x01, 0x00, 0x00, 0x00});
  files.push_back({"size-bomb.png", sizeBomb});
  files.push_back({"cut.png", Bytes(good.begin(), good.begin() + 45)});
  Bytes badCrc = good;
  badCrc[40] ^= 0xFF;
  files.push_back({"damaged.png", badCrc});
  Bytes longIdat = pngStart(6000, 6000);  // IDAT claiming more than the file has
  chunk(longIdat, "IDAT", {0x78, 0x01}, 200u << 20);
  files.push_back({"long-idat.png", longIdat});

  files.push_back({"size-bomb.jpg", jpegFrame(0xC0, 65500, 65500)});
  files.push_back({"big-baseline.jpg", jpegFrame(0xC0, 7000, 7000)});
  files.push_back({"progressive-bomb.jpg", jpegFrame(0xC2, 7000, 7000)});
  Bytes cutJpeg = jpegFrame(0xC0, 640, 480);
  cutJpeg.resize(30);
  files.push_back({"cut.jpg", cutJpeg});
  files.push_back({"damaged.jpg", Bytes(3000, 0xD8)});

  fixture::Bmp bmpBomb;  // stating 2.7 GB of pixels, holding 64 bytes
  bmpBomb.width = bmpBomb.height = 30000;
  bmpBomb.pixels.assign(64, 0);
  files.push_back({"size-bomb.bmp", fixture::truncated(bmpBomb)});
  fixture::Bmp rleBomb;  // RLE8, damaged at once
  rleBomb.width = rleBomb.height = 16000;
  rleBomb.bitCount = 8;
  rleBomb.compression = fixture::kRle8;
  rleBomb.colorsUsed = 2;
  rleBomb.palette = {0x000000, 0x010101};
  rleBomb.pixels = {255, 1, 255, 1, 0, 3, 1, 2, 3, 0};
  files.push_back({"rle-bomb.bmp", fixture::encode(rleBomb)});
  files.push_back({"rle4-bomb.bmp", rle4Bomb()});
  fixture::Bmp cutBmp;
  cutBmp.width = 640;
  cutBmp.height = 480;
  cutBmp.pixels.assign(1000, 0x40);
  files.push_back({"cut.bmp", fixture::truncated(cutBmp)});
  return files;
}

}  // namespace hostile
