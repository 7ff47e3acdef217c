// Copies a 24-bit bitmap into the engine's raw-pixel frame: the pixel array
// of a bottom-up 24-bit BMP, the bitmap's bottom row of the frame first.
#pragma once

#include "platform/bitmap/TBitmap.h"

// Fails, naming both widths, when the bitmap is narrower than width pixels.
void RequireFrameWidth(const platform::TBitmap& bitmap, int width);

// Writes rows * pixelsPerRow * 3 bytes strictly forward from buffer: rows
// rows-1 down to 0 of the bitmap, the first pixelsPerRow pixels of each.
// The bitmap must be 24-bit and at least pixelsPerRow wide; one with fewer
// than rows rows fails with "Scan line index out of range" before any write.
void FillPixelBuffer(const platform::TBitmap& bitmap, unsigned char* buffer, int pixelsPerRow,
                     int rows);
