#include "platform/bitmap/ShownImage.h"

#include "common/Exception.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

std::int64_t reducedSide(int side, int factor) { return (std::int64_t{side} + factor - 1) / factor; }

QImage allocated(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  if (image.isNull()) throw common::Exception("Not enough memory to draw the bitmap");
  return image;
}

// Sums each block's alpha and premultiplied colours, then writes their mean.
QImage reduced(int width, int height, int factor, const ArgbRowSource& argbRow) {
  const int outWidth = static_cast<int>(reducedSide(width, factor));
  const int outHeight = static_cast<int>(reducedSide(height, factor));
  QImage out = allocated(outWidth, outHeight, QImage::Format_ARGB32_Premultiplied);
  std::vector<std::uint32_t> line(static_cast<std::size_t>(width));
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(outWidth) * 4);
  for (int outY = 0; outY < outHeight; ++outY) {
    std::fill(sums.begin(), sums.end(), 0);
    const int firstRow = outY * factor;
    const int rows = std::min(factor, height - firstRow);
    for (int y = firstRow; y < firstRow + rows; ++y) {
      argbRow(y, line.data());
      std::uint64_t* sum = sums.data();
      for (int blockStart = 0; blockStart < width; blockStart += factor, sum += 4) {
        const int blockEnd = std::min(width, blockStart + factor);
        for (int x = blockStart; x < blockEnd; ++x) {
          const std::uint32_t pixel = line[static_cast<std::size_t>(x)];
          const std::uint64_t alpha = qAlpha(pixel);
          sum[0] += alpha;
          sum[1] += qRed(pixel) * alpha;
          sum[2] += qGreen(pixel) * alpha;
          sum[3] += qBlue(pixel) * alpha;
        }
      }
    }
    auto* outLine = reinterpret_cast<QRgb*>(out.scanLine(outY));
    for (int outX = 0; outX < outWidth; ++outX) {
      const std::uint64_t* sum = &sums[static_cast<std::size_t>(outX) * 4];
      const std::uint64_t count =
          static_cast<std::uint64_t>(std::min(factor, width - outX * factor)) * rows;
      const auto mean = [&](std::uint64_t total) { return static_cast<int>(total / count / 255); };
      outLine[outX] = qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]),
                            static_cast<int>(sum[0] / count));
    }
  }
  return out;
}

}  // namespace

QImage ArgbImage(int width, int height, const ArgbRowSource& argbRow) {
  QImage out = allocated(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) argbRow(y, reinterpret_cast<std::uint32_t*>(out.scanLine(y)));
  return out;
}

int ShownReduction(int width, int height) {
  int factor = 1;
  while (reducedSide(width, factor) * reducedSide(height, factor) > kMaxShownPixels ||
         reducedSide(width, factor) > kMaxShownSide || reducedSide(height, factor) > kMaxShownSide)
    ++factor;
  return factor;
}

QImage ShownImage(int width, int height, const ArgbRowSource& argbRow) {
  const int factor = ShownReduction(width, height);
  return factor == 1 ? ArgbImage(width, height, argbRow) : reduced(width, height, factor, argbRow);
}

}  // namespace platform
