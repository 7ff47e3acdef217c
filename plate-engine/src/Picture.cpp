#include "plate-engine/src/Picture.h"

#include "common/Exception.h"
#include "common/ReadWholeFile.h"
#include "plate-engine/src/ImageHeader.h"
#include "plate-engine/src/JpegDecoder.h"

#include <opencv2/imgcodecs.hpp>

#include <utility>

namespace plate {
namespace {

// Pixels above which a JPEG is decoded at reduced size.
constexpr long long kHalfSizeFrom = 4'500'000;
constexpr long long kQuarterSizeFrom = 18'000'000;

}  // namespace

Picture decodePicture(const std::vector<unsigned char>& bytes, cv::Mat reuse) {
  if (bytes.empty()) throw PictureError("empty file");
  const auto size = readImageSize(bytes.data(), bytes.size());
  if (!size) throw PictureError("not a JPEG, PNG or BMP picture");
  if (!isDecodableSize(*size))
    throw PictureError("picture size " + std::to_string(size->width) + " x " +
                       std::to_string(size->height) + " is out of range");
  if (const auto hazard = decodingHazard(bytes.data(), bytes.size()))
    throw PictureError("damaged picture: " + *hazard);
  const long long pixels = static_cast<long long>(size->width) * size->height;
  const bool isJpeg = bytes[0] == 0xFF;
  const int reduction = !isJpeg                     ? 1
                        : pixels >= kQuarterSizeFrom ? 4
                        : pixels >= kHalfSizeFrom    ? 2
                                                     : 1;
  Picture picture;
  if (isJpeg && decodeJpegBgr(bytes.data(), bytes.size(), reduction, reuse)) {
    picture.bgr = reuse;
  } else {
    const int flags = reduction == 4   ? cv::IMREAD_REDUCED_COLOR_4
                      : reduction == 2 ? cv::IMREAD_REDUCED_COLOR_2
                                       : cv::IMREAD_COLOR;
    // Into fresh memory: OpenCV's decoder gives back the memory it is handed,
    // untouched, when it refuses the file's header.
    try {
      picture.bgr = cv::imdecode(bytes, flags | cv::IMREAD_IGNORE_ORIENTATION);
    } catch (const cv::Exception&) {
      throw PictureError("damaged picture data");
    }
  }
  if (picture.bgr.empty() || picture.bgr.type() != CV_8UC3)
    throw PictureError("damaged picture data");
  picture.fileSize = cv::Size(size->width, size->height);
  return picture;
}

Picture loadPicture(std::string_view gbkPath, cv::Mat reuse) {
  std::vector<unsigned char> bytes;
  try {
    bytes = common::ReadWholeFile(std::string(gbkPath));
  } catch (const common::Exception& e) {
    throw PictureError(e.what());
  }
  try {
    return decodePicture(bytes, std::move(reuse));
  } catch (const PictureError& e) {
    throw PictureError(std::string(gbkPath) + ": " + e.what());
  }
}

}  // namespace plate
