// The raw-pixel frame copied from a platform bitmap: the frame of
// recognition/PixelFrame.h for a TBitmap already in memory.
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
