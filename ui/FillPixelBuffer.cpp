#include "ui/FillPixelBuffer.h"

#include "platform/Exception.h"

#include <cstring>
#include <string>

void RequireFrameWidth(const platform::TBitmap& bitmap, int width) {
  if (bitmap.Width() < width)
    throw platform::Exception("Bitmap is " + std::to_string(bitmap.Width()) +
                              " pixels wide; the recognition needs " + std::to_string(width));
}

void FillPixelBuffer(const platform::TBitmap& bitmap, unsigned char* buffer, int pixelsPerRow,
                     int rows) {
  if (pixelsPerRow < 0 || rows < 0) throw platform::Exception("Pixel buffer size is not valid");
  if (bitmap.PixelFormat() != platform::TPixelFormat::pf24bit)
    throw platform::Exception("Bitmap must have 24 bits per pixel to fill the pixel buffer");
  RequireFrameWidth(bitmap, pixelsPerRow);
  const std::size_t rowBytes = static_cast<std::size_t>(pixelsPerRow) * 3;
  for (int row = rows - 1; row >= 0; --row) {
    std::memcpy(buffer, bitmap.ScanLine(row), rowBytes);
    buffer += rowBytes;
  }
}
