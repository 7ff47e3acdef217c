#include "plate-engine/src/ImageHeader.h"
#include "tests/support/BmpFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes jpegWithFrame(unsigned char frameMarker, int width, int height) {
  Bytes b = {0xFF, 0xD8,
             0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00,  // an APP0 segment to skip
             0xFF, frameMarker, 0x00, 0x0B, 0x08};
  b.push_back(static_cast<unsigned char>(height >> 8));
  b.push_back(static_cast<unsigned char>(height));
  b.push_back(static_cast<unsigned char>(width >> 8));
  b.push_back(static_cast<unsigned char>(width));
  b.insert(b.end(), {0x03, 0x01, 0x11, 0x00});
  return b;
}

Bytes pngWithSize(uint32_t width, uint32_t height) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
             'I', 'H', 'D', 'R'};
  for (const uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      b.push_back(static_cast<unsigned char>(v >> shift));
  return b;
}

// The headers alone, stating the size: all that is read of the file.
Bytes bmpWithSize(int32_t width, int32_t height, uint32_t headerSize = 40) {
  fixture::Bmp bmp;
  bmp.headerSize = headerSize;
  bmp.width = width;
  bmp.height = height;
  return fixture::truncated(bmp);
}

Bytes cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

struct HeaderCase {
  std::string name;
  Bytes bytes;
  bool known;
  int width, height;
};

TEST(ImageHeader, ReadsTheStatedSizeOrNothing) {
  const std::vector<HeaderCase> cases = {
      {"baseline jpeg", jpegWithFrame(0xC0, 1920, 1080), true, 1920, 1080},
      {"progressive jpeg", jpegWithFrame(0xC2, 640, 480), true, 640, 480},
      {"png", pngWithSize(768, 288), true, 768, 288},
      {"bmp", bmpWithSize(768, 288), true, 768, 288},
      {"top-down bmp", bmpWithSize(768, -288), true, 768, 288},
      {"os/2 bmp", bmpWithSize(300, 200, 12), true, 300, 200},
      {"jpeg without a frame", {0xFF, 0xD8, 0xFF, 0xD9}, false, 0, 0},
      {"cut jpeg", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08}, false, 0, 0},
      {"cut png", cut(pngWithSize(1, 1), 20), false, 0, 0},
      {"text", {'h', 'e', 'l', 'l', 'o'}, false, 0, 0},
      {"empty", {}, false, 0, 0},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto size = plate::readImageSize(c.bytes.data(), c.bytes.size());
    ASSERT_EQ(size.has_value(), c.known);
    if (!size) continue;
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
}

TEST(ImageHeader, RefusesHugeAndEmptySizes) {
  EXPECT_TRUE(plate::isDecodableSize({3264, 2448}));
  EXPECT_FALSE(plate::isDecodableSize({20000, 20000}));
  EXPECT_FALSE(plate::isDecodableSize({16000, 16000}));  // too many pixels
  EXPECT_FALSE(plate::isDecodableSize({0, 288}));
  EXPECT_FALSE(plate::isDecodableSize({-768, 288}));
}

}  // namespace
