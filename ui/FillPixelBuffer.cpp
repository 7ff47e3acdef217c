/*
 * Adapts a platform bitmap to the recognition functions of the same names, handing over its size
 * and a callback that fetches rows on demand.
 */
#include "ui/FillPixelBuffer.h"

#include "common/Exception.h"
#include "recognition/PixelFrame.h"

void RequireFrameWidth(const platform::TBitmap& bitmap, int width) {
  recognition::RequireFrameWidth(bitmap.Width(), width);
}

void FillPixelBuffer(const platform::TBitmap& bitmap, unsigned char* buffer, int pixelsPerRow,
                     int rows) {
  // Checked first, so no row of another depth is read.
  if (bitmap.PixelFormat() != platform::TPixelFormat::pf24bit)
    throw common::Exception("Bitmap must have 24 bits per pixel to fill the pixel buffer");
  recognition::FillPixelBuffer(
      {bitmap.Width(), bitmap.Height(), [&](int y) { return bitmap.ScanLine(y); }}, buffer,
      pixelsPerRow, rows);
}
