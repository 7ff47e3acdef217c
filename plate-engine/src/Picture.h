// Opening a picture file for recognition: its bytes are checked by their
// header and decoded, JPEGs by libjpeg-turbo, the rest by OpenCV. Large
// JPEGs are decoded at half or quarter size (libjpeg's scaled decoding),
// which is much faster and still leaves plates large enough to read.
#pragma once

#include <opencv2/core.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plate {

// A file that cannot be read as a picture; the message names the reason.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Picture {
  cv::Mat bgr;         // 8-bit, three channels
  cv::Size fileSize;   // the picture's size as the file holds it
};

// Decodes the bytes of a JPEG, PNG or BMP file. A JPEG's pixels are decoded
// into reuse's memory when it has the picture's size and type (an earlier
// picture's), else into new memory; the others always into new memory.
Picture decodePicture(const std::vector<unsigned char>& bytes, cv::Mat reuse = {});

// Reads and decodes the file at a GBK path (the UTF-8 name on disk first,
// then the bytes as they stand).
Picture loadPicture(std::string_view gbkPath, cv::Mat reuse = {});

}  // namespace plate
