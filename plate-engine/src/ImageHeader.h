// The picture size stated in a JPEG, PNG or BMP header, read before any
// pixel is decoded, so that a huge or broken file is refused cheaply.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace plate {

struct ImageSize {
  int width = 0;
  int height = 0;
};

// The size the header states, or nothing when the bytes are not the start of
// a JPEG, PNG or BMP file.
std::optional<ImageSize> readImageSize(const unsigned char* data,
                                       std::size_t size);

// True when the size is within the picture limits' side and area; anything
// larger is refused.
bool isDecodableSize(const ImageSize& size);

// Why decoding would cost far more memory or time than the file is worth, or
// nothing: a PNG chunk claiming more bytes than the file has left (the
// decoder allocates for the claim before it finds the file short), a
// progressive JPEG whose coefficients alone exceed the picture limit, or a
// JPEG of more scans than common::kMaxJpegScans (each a pass over the whole
// picture).
std::optional<std::string> decodingHazard(const unsigned char* data, std::size_t size);

}  // namespace plate
