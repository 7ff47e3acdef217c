/*
 * Turns a decoded PNG into the pixels, palette and transparency of a bitmap. Loading decodes the
 * file into a temporary PNG object first and touches the bitmap only afterwards, so a read that
 * throws leaves the bitmap as it was. The copy then chooses by pixel depth: up to 8 bits become
 * packed palette indices, anything deeper becomes 24-bit colour.
 */
#include "ui/LoadPngIntoBitmap.h"

#include "common/bmp/BmpImage.h"
#include "platform/bitmap/TBitmap.h"
#include "platform/png/TPNGObject.h"

#include <algorithm>
#include <utility>

namespace {

// Indices packed as the bitmap holds them, leftmost pixel in the high bits;
// 2-bit files become 4-bit bitmaps.
bmp::Image indexedPixels(const platform::TPNGObject& png) {
  const QImage& image = png.Image();
  const int bits = png.PixelDepth() == 2 ? 4 : png.PixelDepth();
  const bmp::PixelLayout layout = bits == 1   ? bmp::PixelLayout::Indexed1
                                  : bits == 4 ? bmp::PixelLayout::Indexed4
                                              : bmp::PixelLayout::Indexed8;
  bmp::Image out = bmp::blankImage(image.width(), image.height(), layout);
  const QList<QRgb> table = image.colorTable();
  // The palette gets 2^bits entries, 16 for 4 bits. Entries the file's table lacks stay opaque
  // black, and entries beyond that size are dropped.
  out.palette.assign(std::size_t{1} << bits, 0xFF000000u);
  for (std::size_t i = 0; i < std::min(out.palette.size(), std::size_t(table.size())); ++i)
    out.palette[i] = 0xFF000000u | (table[static_cast<qsizetype>(i)] & 0x00FFFFFFu);
  const int perByte = 8 / bits;
  for (int y = 0; y < out.height; ++y) {
    const uchar* source = image.constScanLine(y);
    unsigned char* row = out.row(y);
    for (int x = 0; x < out.width; ++x) {
      // With 4 bits, x = 0 gives shift 4, the high half of the byte, and x = 1 gives shift 0. The
      // OR below needs a row that starts out zeroed.
      const int shift = 8 - bits * (x % perByte + 1);
      row[x / perByte] = static_cast<unsigned char>(row[x / perByte] | source[x] << shift);
    }
  }
  return out;
}

// Alpha is drawn over the new bitmap's black; a single transparent colour
// keeps its pixels as they are, for the bitmap's own transparency.
bmp::Image truecolourPixels(const platform::TPNGObject& png) {
  const QImage& image = png.Image();  // RGBA, not premultiplied
  const bool blend = png.HasAlphaChannel();
  bmp::Image out = bmp::blankImage(image.width(), image.height(), bmp::PixelLayout::Bgr24);
  for (int y = 0; y < out.height; ++y) {
    const uchar* rgba = image.constScanLine(y);
    unsigned char* pixel = out.row(y);
    for (int x = 0; x < out.width; ++x, rgba += 4, pixel += 3) {
      const int alpha = blend ? rgba[3] : 255;
      // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100, and alpha
      // 255 returns the value unchanged.
      for (int c = 0; c < 3; ++c)  // blue, green, red
        pixel[c] = static_cast<unsigned char>((rgba[2 - c] * alpha + 127) / 255);
    }
  }
  return out;
}

}  // namespace

void LoadPngIntoBitmap(const common::FilePath& file, platform::TBitmap& bitmap) {
  platform::TPNGObject png;
  png.LoadFromFile(file);
  CopyPngIntoBitmap(png, bitmap);
}

void CopyPngIntoBitmap(const platform::TPNGObject& png, platform::TBitmap& bitmap) {
  bitmap.Assign(png.PixelDepth() <= 8 ? indexedPixels(png) : truecolourPixels(png));
  bitmap.Transparent = png.TransparentColor().has_value();
  bitmap.TransparentColor = png.TransparentColor().value_or(0) & 0x00FFFFFFu;
}
