#include "ui/LoadPngIntoBitmap.h"

#include "platform/bitmap/TBitmap.h"
#include "platform/png/TPNGObject.h"
#include "ui/BmpBytes.h"

namespace {

ui::BmpPixels indexedPixels(const platform::TPNGObject& png) {
  const QImage& image = png.Image();
  ui::BmpPixels out;
  out.width = image.width();
  out.height = image.height();
  out.bitsPerPixel = png.PixelDepth() == 2 ? 4 : png.PixelDepth();
  for (QRgb entry : image.colorTable()) out.palette.push_back(entry & 0x00FFFFFFu);
  out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    out.pixels.insert(out.pixels.end(), image.constScanLine(y), image.constScanLine(y) + out.width);
  return out;
}

// Alpha is drawn over the new bitmap's black; a single transparent colour
// keeps its pixels as they are, for the bitmap's own transparency.
ui::BmpPixels truecolourPixels(const platform::TPNGObject& png) {
  const QImage& image = png.Image();  // RGBA, not premultiplied
  const bool blend = png.HasAlphaChannel();
  ui::BmpPixels out;
  out.width = image.width();
  out.height = image.height();
  out.bitsPerPixel = 24;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  std::uint8_t* pixel = out.pixels.data();
  for (int y = 0; y < out.height; ++y) {
    const uchar* rgba = image.constScanLine(y);
    for (int x = 0; x < out.width; ++x, rgba += 4, pixel += 3) {
      const int alpha = blend ? rgba[3] : 255;
      for (int c = 0; c < 3; ++c)  // blue, green, red
        pixel[c] = static_cast<std::uint8_t>((rgba[2 - c] * alpha + 127) / 255);
    }
  }
  return out;
}

}  // namespace

void LoadPngIntoBitmap(const std::string& gbkPath, platform::TBitmap& bitmap) {
  platform::TPNGObject png;
  png.LoadFromFile(gbkPath);
  CopyPngIntoBitmap(png, bitmap);
}

void CopyPngIntoBitmap(const platform::TPNGObject& png, platform::TBitmap& bitmap) {
  const ui::BmpPixels pixels =
      png.PixelDepth() <= 8 ? indexedPixels(png) : truecolourPixels(png);
  const std::vector<unsigned char> bmp = ui::BmpBytes(pixels);
  bitmap.LoadFromMemory(bmp.data(), bmp.size());
  bitmap.Transparent = png.TransparentColor().has_value();
  bitmap.TransparentColor = png.TransparentColor().value_or(0) & 0x00FFFFFFu;
}
