/*
 * Compares the first eight bytes of a regular file with the JPEG, PNG and BMP signatures.
 */
#include "eval/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace eval {

bool startsLikeAPicture(const std::string& diskPath) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the S_ISREG test
  // then turns it away.
  int fd = ::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  std::array<unsigned char, 8> start{};
  // A file shorter than eight bytes gives a short read and counts as no picture.
  const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    ::pread(fd, start.data(), start.size(), 0) == static_cast<ssize_t>(start.size());
  ::close(fd);
  if (!read) return false;
  static constexpr unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return std::memcmp(start.data(), kJpeg, sizeof kJpeg) == 0 ||
         std::memcmp(start.data(), kPng, sizeof kPng) == 0 || (start[0] == 'B' && start[1] == 'M');
}

}  // namespace eval
