// The copy of a bitmap that the screen is painted from: its pixels at 32
// bits, made once for each change of the pixels. A bitmap whose full-size
// copy would pass kMaxShownPixels is shrunk by a whole factor, each block of
// factor x factor pixels becoming their average.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>

namespace platform {

// 64 MiB at 32 bits a pixel; no side longer than the painter takes.
inline constexpr std::int64_t kMaxShownPixels = std::int64_t{16} << 20;
inline constexpr int kMaxShownSide = 32767;

// The smallest factor that brings width x height within those limits.
int ShownReduction(int width, int height);

// argbRow(y, line) writes row y, width pixels of 0xAARRGGBB (not
// premultiplied). Both fail with "Not enough memory to draw the bitmap"
// when the copy cannot be allocated.
using ArgbRowSource = std::function<void(int y, std::uint32_t* line)>;
// The rows as they are, Format_ARGB32.
QImage ArgbImage(int width, int height, const ArgbRowSource& argbRow);
QImage ShownImage(int width, int height, const ArgbRowSource& argbRow);

}  // namespace platform
