// The raw-pixel frame of Delphi_RunPlate, made from a BMP file: decoded by
// the project's reader, other depths converted to 24 bits, then the pixel
// array of a bottom-up 24-bit BMP, the image's bottom row of the frame first.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/FilePath.h"

namespace recognition {

// A 24-bit image as the frame is copied from: row(y) is row y from the top.
struct Bgr24Rows {
  int width = 0, height = 0;
  std::function<const unsigned char*(int)> row;
};

// Fails when the image has fewer than rows rows ("Scan line index out of
// range"), else, naming both widths, when it is narrower than width pixels.
void RequireFrameSize(int imageWidth, int imageHeight, int width, int rows);

// Writes rows * pixelsPerRow * 3 bytes strictly forward from buffer: rows
// rows-1 down to 0 of the image, the first pixelsPerRow pixels of each. An
// image with fewer than rows rows ("Scan line index out of range"), or
// narrower than pixelsPerRow, fails before any write.
void FillPixelBuffer(const Bgr24Rows& image, unsigned char* buffer, int pixelsPerRow, int rows);

// The engine's frame for a BMP file; throws common::Exception with the
// reader's message when the file cannot be read, is no bitmap, or is
// smaller than the frame.
std::vector<unsigned char> ReadPixelBuffer(const common::FilePath& file);

}  // namespace recognition
