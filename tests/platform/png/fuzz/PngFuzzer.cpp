// Loads a PNG as the picture area does, and copies it into a bitmap as the
// PNG route does.
#include <cstddef>
#include <cstdint>

#include "common/Exception.h"
#include "platform/bitmap/TBitmap.h"
#include "platform/png/TPNGObject.h"
#include "ui/LoadPngIntoBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::TPNGObject png;
  try {
    png.LoadFromMemory(data, size, "fuzz.png");
    platform::TBitmap bitmap;
    CopyPngIntoBitmap(png, bitmap);
  } catch (const common::Exception&) {
  }
  return 0;
}
