// The sample plate scene (samples/粤B12345.jpg), built into the program.
#pragma once

#include <cstddef>

namespace eval::check {

extern const unsigned char kSceneJpeg[];
extern const std::size_t kSceneJpegSize;

}  // namespace eval::check
