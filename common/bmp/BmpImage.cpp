#include "common/bmp/BmpImage.h"

#include "common/Exception.h"
#include "common/PictureLimits.h"

#include <string>

namespace bmp {

int bitsPerPixel(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Indexed1: return 1;
    case PixelLayout::Indexed4: return 4;
    case PixelLayout::Indexed8: return 8;
    case PixelLayout::Rgb555:
    case PixelLayout::Rgb565: return 16;
    case PixelLayout::Bgr24: return 24;
    case PixelLayout::Bgra32: return 32;
  }
  return 32;
}

bool isIndexed(PixelLayout layout) { return bitsPerPixel(layout) <= 8; }

namespace {

std::uint64_t strideOf(int bits, std::uint64_t width) {
  return (width * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
}

}  // namespace

std::size_t rowStride(PixelLayout layout, int width) {
  return static_cast<std::size_t>(strideOf(bitsPerPixel(layout), static_cast<std::uint64_t>(width)));
}

void requireAllocatableSize(int width, int height, PixelLayout layout) {
  if (width < 0 || height < 0)
    throw common::Exception("Bitmap size " + std::to_string(width) + " x " +
                            std::to_string(height) + " is not valid");
  const int bits = bitsPerPixel(layout);
  const std::uint64_t stride = strideOf(bits, static_cast<std::uint64_t>(width));
  const std::uint64_t maxBytes = common::kPictureLimits.maxBytes;
  if (height > 0 && stride > maxBytes / static_cast<std::uint64_t>(height)) {
    const double mib = static_cast<double>(stride) * height / (1 << 20);
    throw common::Exception(
        "Bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels at " +
        std::to_string(bits) + " bits is too large: it needs " +
        std::to_string(static_cast<long long>(mib + 0.999)) + " MiB, at most " +
        std::to_string(common::kPictureLimits.maxMiB()) + " MiB are allowed");
  }
}

Image blankImage(int width, int height, PixelLayout layout) {
  requireAllocatableSize(width, height, layout);
  Image image;
  image.width = width;
  image.height = height;
  image.layout = layout;
  image.stride = rowStride(layout, width);
  image.pixels.assign(image.stride * static_cast<std::size_t>(height), 0);
  return image;
}

}  // namespace bmp
