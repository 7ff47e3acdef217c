// Feeds arbitrary bytes to the BMP decoder and reads every decoded pixel.
#include "common/Exception.h"
#include "common/bmp/BmpDecoder.h"
#include "common/bmp/PixelRows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const bmp::Image image = bmp::decode(data, size);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(image.width));
    for (int y = 0; y < image.height; ++y)
      bmp::rowToArgb(image.layout, image.row(y), image.width, image.palette, row.data());
  } catch (const common::Exception&) {
    // A refused file is an expected outcome.
  }
  return 0;
}
