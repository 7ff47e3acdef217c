// Small JPEG files made with libjpeg for the tests.
#pragma once

#include <QColor>
#include <cstdint>
#include <functional>
#include <vector>

namespace fixture {

using Bytes = std::vector<unsigned char>;

// The colour the fixtures paint at (x, y): bands that a decoder must keep.
QColor JpegPatternColor(int x, int y);

// A baseline (or progressive) JPEG of the pattern, colour or greyscale.
Bytes MakeJpeg(int width, int height, bool grey = false, bool progressive = false);

// The pattern as an Adobe CMYK JPEG (inks stored inverted, no black).
Bytes MakeCmykJpeg(int width, int height);

// A colour JPEG of smooth shading with grain, compressed like a camera's.
Bytes MakePhotoLikeJpeg(int width, int height);

// The file cut halfway through its entropy data, followed by a second frame
// header: libjpeg decodes the first rows, then fails.
Bytes DamageJpegEntropy(const Bytes& jpeg);

// The file cut halfway through its entropy data.
Bytes CutJpegEntropy(const Bytes& jpeg);

// The file with `scans` empty refinement scans of its first component put
// before its end: libjpeg decodes it as before, with a warning, making a pass
// over the picture for each.
Bytes WithEmptyScans(Bytes jpeg, int scans);

// The file with its frame header claiming width x height.
Bytes WithFrameSize(Bytes jpeg, std::uint16_t width, std::uint16_t height);

}  // namespace fixture
