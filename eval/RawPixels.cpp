#include "eval/RawPixels.h"

#include "engine/EngineLimits.h"
#include "platform/bitmap/TBitmap.h"
#include "ui/FillPixelBuffer.h"

namespace eval {

// As the window's raw-pixel route: the platform's BMP reader, other depths
// converted to 24 bits, then the copy.
std::vector<unsigned char> readPixelBuffer(const std::string& gbkPath) {
  platform::TBitmap bitmap;
  bitmap.LoadFromFile(gbkPath);
  RequireFrameWidth(bitmap, engine::kFrameWidth);
  if (bitmap.PixelFormat() != platform::TPixelFormat::pf24bit)
    bitmap.SetPixelFormat(platform::TPixelFormat::pf24bit);
  std::vector<unsigned char> pixels(engine::kPixelBufferSize);
  FillPixelBuffer(bitmap, pixels.data(), engine::kFrameWidth, engine::kFrameHeight);
  return pixels;
}

}  // namespace eval
