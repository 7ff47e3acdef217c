#include "recognition/PixelFrame.h"

#include <cstring>

#include "common/Exception.h"
#include "common/PictureLimits.h"
#include "common/ReadWholeFile.h"
#include "common/bmp/BmpDecoder.h"
#include "common/bmp/PixelRows.h"
#include "engine/EngineLimits.h"

namespace recognition {
namespace {

bmp::Image toBgr24(const bmp::Image& image) {
  if (image.layout == bmp::PixelLayout::Bgr24) return image;
  bmp::Image converted = bmp::blankImage(image.width, image.height, bmp::PixelLayout::Bgr24);
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(image.width));
  for (int y = 0; y < image.height; ++y) {
    bmp::rowToArgb(image.layout, image.row(y), image.width, image.palette, argb.data());
    bmp::rowFromArgb(bmp::PixelLayout::Bgr24, argb.data(), image.width, converted.row(y));
  }
  return converted;
}

}  // namespace

// The copy takes the frame's bottom row first, so a missing row is the
// first fault, before a short one.
void RequireFrameSize(int imageWidth, int imageHeight, int width, int rows) {
  if (rows > imageHeight) throw common::Exception("Scan line index out of range");
  if (imageWidth < width)
    throw common::Exception("Bitmap is " + std::to_string(imageWidth) +
                            " pixels wide; the recognition needs " + std::to_string(width));
}

void FillPixelBuffer(const Bgr24Rows& image, unsigned char* buffer, int pixelsPerRow, int rows) {
  if (pixelsPerRow < 0 || rows < 0) throw common::Exception("Pixel buffer size is not valid");
  RequireFrameSize(image.width, image.height, pixelsPerRow, rows);
  const std::size_t rowBytes = static_cast<std::size_t>(pixelsPerRow) * 3;
  for (int row = rows - 1; row >= 0; --row) {
    std::memcpy(buffer, image.row(row), rowBytes);
    buffer += rowBytes;
  }
}

std::vector<unsigned char> ReadPixelBuffer(const common::FilePath& file) {
  const std::vector<unsigned char> bytes =
      common::ReadWholeFile(file, common::kPictureLimits.maxBitmapFileBytes);
  const bmp::Image decoded = bmp::decode(bytes.data(), bytes.size());
  RequireFrameSize(decoded.width, decoded.height, engine::kFrameWidth, engine::kFrameHeight);
  const bmp::Image image = toBgr24(decoded);
  std::vector<unsigned char> frame(engine::kPixelBufferSize);
  FillPixelBuffer({image.width, image.height, [&](int y) { return image.row(y); }}, frame.data(),
                  engine::kFrameWidth, engine::kFrameHeight);
  return frame;
}

}  // namespace recognition
