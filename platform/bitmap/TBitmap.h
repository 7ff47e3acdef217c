// The platform's bitmap: pixels in one of the pixel formats, rows by number
// (row 0 the top row), loaded from BMP files by the project's own decoder.
#pragma once

#include "common/FilePath.h"
#include "common/bmp/BmpImage.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QPainter;
class QRect;

namespace platform {

// Row layouts: palette indices for 1, 4 and 8 bits (leftmost pixel in the
// high bits); 15 bits x-5-5-5 and 16 bits 5-6-5 little-endian words;
// 24 bits blue, green, red; 32 bits blue, green, red, alpha.
enum class TPixelFormat { pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

class TBitmap {
 public:
  // Drawing leaves out the pixels of TransparentColor (0x00RRGGBB).
  bool Transparent = false;
  std::uint32_t TransparentColor = 0;

  // A file that cannot be read fails naming the file and the reason; one
  // that is not a bitmap fails with "Bitmap image is not valid". On failure
  // the bitmap keeps what it held.
  void LoadFromFile(const common::FilePath& file);
  void LoadFromMemory(const unsigned char* data, std::size_t size);
  // Takes decoded pixels as they stand, in any layout and with its palette.
  void Assign(bmp::Image image) {
    PixelsChanging();
    image_ = std::move(image);
  }

  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  bool Empty() const { return image_.width == 0 || image_.height == 0; }

  TPixelFormat PixelFormat() const;
  // Converts the pixels; to a palette format only from the same format.
  void SetPixelFormat(TPixelFormat format);
  // Keeps the pixel format; every pixel becomes zero.
  void SetSize(int width, int height);

  // Fails with "Scan line index out of range" past the rows.
  unsigned char* ScanLine(int row);
  const unsigned char* ScanLine(int row) const;

  // 0xAARRGGBB entries, for the palette formats.
  std::vector<std::uint32_t>& Palette() {
    PixelsChanging();
    return image_.palette;
  }
  const std::vector<std::uint32_t>& Palette() const { return image_.palette; }

  // ARGB32 copy of the pixels; null for an empty bitmap.
  QImage ToImage() const;
  // Stretches the bitmap over target with smooth scaling, from a copy made
  // at the first draw after the pixels or the transparency change (see
  // platform/bitmap/ShownImage.h).
  void Draw(QPainter& painter, const QRect& target) const;

 private:
  void argbRow(int y, std::uint32_t* line) const;
  const QImage& Shown() const;
  // Every way to the pixels for writing drops the copy drawn from.
  void PixelsChanging() { shown_ = QImage(); }

  bmp::Image image_;
  mutable QImage shown_;
  mutable bool shownTransparent_ = false;
  mutable std::uint32_t shownTransparentColor_ = 0;
};

}  // namespace platform
