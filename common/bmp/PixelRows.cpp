#include "common/bmp/PixelRows.h"

#include <cassert>

namespace bmp {
namespace {

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

std::uint32_t expand5(unsigned v) { return (v * 255 + 15) / 31; }
std::uint32_t expand6(unsigned v) { return (v * 255 + 31) / 63; }

std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

unsigned indexAt(PixelLayout layout, const unsigned char* row, int x) {
  const auto ux = static_cast<unsigned>(x);
  switch (layout) {
    case PixelLayout::Indexed1: return (row[ux / 8] >> (7 - ux % 8)) & 1u;
    case PixelLayout::Indexed4: return (row[ux / 2] >> (ux % 2 ? 0 : 4)) & 15u;
    default: return row[ux];
  }
}

unsigned word16(const unsigned char* p) { return p[0] | static_cast<unsigned>(p[1]) << 8; }

}  // namespace

void rowToArgb(PixelLayout layout, const unsigned char* row, int width,
               std::span<const std::uint32_t> palette, std::uint32_t* out) {
  const auto n = static_cast<std::size_t>(width);
  switch (layout) {
    case PixelLayout::Indexed1:
    case PixelLayout::Indexed4:
    case PixelLayout::Indexed8:
      for (int x = 0; x < width; ++x) {
        const unsigned i = indexAt(layout, row, x);
        out[x] = i < palette.size() ? palette[i] : kOpaqueBlack;
      }
      break;
    case PixelLayout::Rgb555:
      for (std::size_t x = 0; x < n; ++x) {
        const unsigned w = word16(row + 2 * x);
        out[x] = argb(255, expand5(w >> 10 & 31), expand5(w >> 5 & 31), expand5(w & 31));
      }
      break;
    case PixelLayout::Rgb565:
      for (std::size_t x = 0; x < n; ++x) {
        const unsigned w = word16(row + 2 * x);
        out[x] = argb(255, expand5(w >> 11 & 31), expand6(w >> 5 & 63), expand5(w & 31));
      }
      break;
    case PixelLayout::Bgr24:
      for (std::size_t x = 0; x < n; ++x, row += 3) out[x] = argb(255, row[2], row[1], row[0]);
      break;
    case PixelLayout::Bgra32:
      for (std::size_t x = 0; x < n; ++x, row += 4) out[x] = argb(row[3], row[2], row[1], row[0]);
      break;
  }
}

void rowFromArgb(PixelLayout layout, const std::uint32_t* in, int width, unsigned char* row) {
  assert(!isIndexed(layout));
  for (int x = 0; x < width; ++x) {
    const std::uint32_t c = in[x];
    const auto a = static_cast<unsigned char>(c >> 24), r = static_cast<unsigned char>(c >> 16),
               g = static_cast<unsigned char>(c >> 8), b = static_cast<unsigned char>(c);
    unsigned w;
    switch (layout) {
      case PixelLayout::Rgb555:
        w = (r >> 3u) << 10 | (g >> 3u) << 5 | b >> 3u;
        row[2 * x] = static_cast<unsigned char>(w);
        row[2 * x + 1] = static_cast<unsigned char>(w >> 8);
        break;
      case PixelLayout::Rgb565:
        w = (r >> 3u) << 11 | (g >> 2u) << 5 | b >> 3u;
        row[2 * x] = static_cast<unsigned char>(w);
        row[2 * x + 1] = static_cast<unsigned char>(w >> 8);
        break;
      case PixelLayout::Bgr24:
        row[3 * x] = b;
        row[3 * x + 1] = g;
        row[3 * x + 2] = r;
        break;
      case PixelLayout::Bgra32:
        row[4 * x] = b;
        row[4 * x + 1] = g;
        row[4 * x + 2] = r;
        row[4 * x + 3] = a;
        break;
      default:
        break;
    }
  }
}

}  // namespace bmp
