#include "Picture.h"

#include "ImageHeader.h"
#include "platform/gbk/Gbk.h"

#include <opencv2/imgcodecs.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plate {
namespace {

// Files above this size are not pictures the engine is meant for.
constexpr off_t kMaxFileBytes = 256LL << 20;

// Pixels above which a JPEG is decoded at reduced size.
constexpr long long kHalfSizeFrom = 4'500'000;
constexpr long long kQuarterSizeFrom = 18'000'000;

std::string describe(std::string_view gbkPath, const std::string& reason) {
  return std::string(gbkPath) + ": " + reason;
}

std::vector<unsigned char> readWholeFile(std::string_view gbkPath) {
  const std::string diskPath = gbk::toDiskPath(gbkPath);
  const int fd = ::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw PictureError(describe(gbkPath, std::strerror(errno)));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    throw PictureError(describe(gbkPath, std::strerror(errno)));
  if (!S_ISREG(info.st_mode))
    throw PictureError(describe(gbkPath, "not a regular file"));
  if (info.st_size > kMaxFileBytes)
    throw PictureError(describe(gbkPath, "file too large"));
  std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw PictureError(describe(gbkPath, std::strerror(errno)));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

Picture decodePicture(const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) throw PictureError("empty file");
  const auto size = readImageSize(bytes.data(), bytes.size());
  if (!size) throw PictureError("not a JPEG, PNG or BMP picture");
  if (!isDecodableSize(*size))
    throw PictureError("picture size " + std::to_string(size->width) + " x " +
                       std::to_string(size->height) + " is out of range");
  const long long pixels = static_cast<long long>(size->width) * size->height;
  const bool isJpeg = bytes[0] == 0xFF;
  int flags = cv::IMREAD_COLOR;
  double scale = 1;
  if (isJpeg && pixels >= kQuarterSizeFrom) {
    flags = cv::IMREAD_REDUCED_COLOR_4;
    scale = 0.25;
  } else if (isJpeg && pixels >= kHalfSizeFrom) {
    flags = cv::IMREAD_REDUCED_COLOR_2;
    scale = 0.5;
  }
  Picture picture;
  try {
    picture.bgr = cv::imdecode(bytes, flags | cv::IMREAD_IGNORE_ORIENTATION);
  } catch (const cv::Exception&) {
    throw PictureError("damaged picture data");
  }
  if (picture.bgr.empty() || picture.bgr.type() != CV_8UC3)
    throw PictureError("damaged picture data");
  // Scaled decoding rounds up; take the exact ratio of the sides.
  picture.scale = scale == 1 ? 1 : static_cast<double>(picture.bgr.cols) /
                                       size->width;
  return picture;
}

Picture loadPicture(std::string_view gbkPath) {
  try {
    return decodePicture(readWholeFile(gbkPath));
  } catch (const PictureError& e) {
    const std::string reason = e.what();
    if (reason.rfind(std::string(gbkPath) + ": ", 0) == 0) throw;
    throw PictureError(describe(gbkPath, reason));
  }
}

}  // namespace plate
