#include "eval/ReportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/Exception.h"
#include "common/gbk/Gbk.h"

namespace eval {

void writeReportFile(const std::string& diskPath, const std::string& contents) {
  std::string temporary = diskPath + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  bool ok = fd >= 0;
  const char* data = contents.data();
  size_t left = contents.size();
  while (ok && left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    ok = written > 0;
    if (ok) data += written, left -= static_cast<size_t>(written);
  }
  mode_t mask = ::umask(0);  // as a file made by open(2) would have
  ::umask(mask);
  ok = ok && ::fchmod(fd, 0666 & ~mask) == 0;
  int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && ::rename(temporary.c_str(), diskPath.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    if (fd >= 0) ::unlink(temporary.c_str());
    throw common::Exception("cannot write " + gbk::fromDiskName(diskPath) + ": " +
                            std::strerror(error));
  }
}

}  // namespace eval
