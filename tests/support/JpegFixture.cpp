#include "tests/support/JpegFixture.h"

#include <algorithm>
#include <cstdio>
#include <jpeglib.h>
#include <stdexcept>

namespace fixture {
namespace {

std::size_t findMarker(const Bytes& jpeg, unsigned char marker) {
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
  throw std::logic_error("marker not in fixture");
}

enum class Space { Grey, Rgb, Cmyk };

Bytes encode(int width, int height, Space space, bool progressive, int quality,
             const std::function<QColor(int, int)>& colorAt) {
  const bool grey = space == Space::Grey;
  const int components = grey ? 1 : space == Space::Rgb ? 3 : 4;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = grey ? JCS_GRAYSCALE : space == Space::Rgb ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width * components));
  while (info.next_scanline < info.image_height) {
    int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      QColor c = colorAt(x, y);
      if (grey) {
        row[static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(c.green());
      } else {
        JSAMPLE* p = &row[static_cast<std::size_t>(x * components)];
        p[0] = static_cast<JSAMPLE>(c.red());
        p[1] = static_cast<JSAMPLE>(c.green());
        p[2] = static_cast<JSAMPLE>(c.blue());
        if (space == Space::Cmyk) p[3] = 255;  // inverted: no black ink
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(out, out + outSize);
  std::free(out);
  return bytes;
}

}  // namespace

QColor JpegPatternColor(int x, int y) {
  // Flat 16 x 16 blocks survive compression almost unchanged.
  int bx = x / 16, by = y / 16;
  return QColor((bx * 60) % 256, (by * 90) % 256, ((bx + by) % 2) * 200);
}

Bytes MakeJpeg(int width, int height, bool grey, bool progressive) {
  return encode(width, height, grey ? Space::Grey : Space::Rgb, progressive, 95,
                JpegPatternColor);
}

Bytes MakeCmykJpeg(int width, int height) {
  return encode(width, height, Space::Cmyk, false, 95, JpegPatternColor);
}

Bytes MakePhotoLikeJpeg(int width, int height) {
  std::uint32_t seed = 12345;
  return encode(width, height, Space::Rgb, false, 90, [&](int x, int y) {
    seed = seed * 1664525u + 1013904223u;
    int grain = static_cast<int>(seed >> 28) - 8;
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    return QColor(clamp(x * 255 / width + grain), clamp(y * 255 / height + grain),
                  clamp((x + y) % 256 / 2 + 64 + grain));
  });
}

Bytes CutJpegEntropy(const Bytes& jpeg) {
  std::size_t sos = findMarker(jpeg, 0xDA);
  std::size_t eoi = jpeg.size() - 2;
  return Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(sos + (eoi - sos) / 2));
}

Bytes DamageJpegEntropy(const Bytes& jpeg) {
  Bytes damaged = CutJpegEntropy(jpeg);
  std::size_t sof = findMarker(jpeg, 0xC0);
  std::size_t sofLength = (std::size_t{jpeg[sof + 2]} << 8 | jpeg[sof + 3]) + 2;
  damaged.insert(damaged.end(), jpeg.begin() + static_cast<long>(sof),
                 jpeg.begin() + static_cast<long>(sof + sofLength));
  damaged.push_back(0xFF);
  damaged.push_back(0xD9);
  return damaged;
}

Bytes WithEmptyScans(Bytes jpeg, int scans) {
  // Start of scan: one component (id 1), spectrum 1 to 63, bits 1 to 0.
  const Bytes scan = {0xFF, 0xDA, 0, 8, 1, 1, 0, 1, 63, 0x10};
  for (int i = 0; i < scans; ++i) jpeg.insert(jpeg.end() - 2, scan.begin(), scan.end());
  return jpeg;
}

Bytes WithFrameSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
  std::size_t sof = findMarker(jpeg, 0xC0);
  jpeg[sof + 5] = static_cast<unsigned char>(height >> 8);
  jpeg[sof + 6] = static_cast<unsigned char>(height & 0xFF);
  jpeg[sof + 7] = static_cast<unsigned char>(width >> 8);
  jpeg[sof + 8] = static_cast<unsigned char>(width & 0xFF);
  return jpeg;
}

}  // namespace fixture
