// Feeds arbitrary bytes to the BMP decoder and reads every decoded pixel.
#include "platform/Exception.h"
#include "platform/bitmap/BmpDecoder.h"
#include "platform/bitmap/PixelRows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const bmp::Image image = bmp::decode(data, size);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(image.width));
    for (int y = 0; y < image.height; ++y)
      bmp::rowToArgb(image.layout, image.row(y), image.width, image.palette, row.data());
  } catch (const platform::Exception&) {
    // A refused file is an expected outcome.
  }
  return 0;
}
