#include "eval/ReportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "common/Exception.h"
#include "common/gbk/Gbk.h"

namespace eval {

namespace {

[[noreturn]] void cannotWrite(const std::string& diskPath, int error) {
  throw common::Exception("cannot write " + gbk::fromDiskName(diskPath) + ": " +
                          std::strerror(error));
}

bool writeAll(int fd, const std::string& contents) {
  const char* data = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written, left -= static_cast<size_t>(written);
  }
  return true;
}

// A pipe, a terminal or /dev/stdout cannot be renamed over (nor should it
// be, as root): it is written straight.
void writeInto(const std::string& diskPath, const std::string& contents) {
  int fd = ::open(diskPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) cannotWrite(diskPath, errno);
  bool ok = writeAll(fd, contents);
  int error = errno;
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (!ok) cannotWrite(diskPath, error);
}

// shownPath names it in an error: the path asked for, through a link.
void replaceWhole(const std::string& diskPath, const std::string& shownPath,
                  const std::string& contents) {
  std::string temporary = diskPath + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  bool ok = fd >= 0 && writeAll(fd, contents);
  mode_t mask = ::umask(0);  // as a file made by open(2) would have
  ::umask(mask);
  ok = ok && ::fchmod(fd, 0666 & ~mask) == 0;
  int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && ::rename(temporary.c_str(), diskPath.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    if (fd >= 0) ::unlink(temporary.c_str());
    cannotWrite(shownPath, error);
  }
}

}  // namespace

void writeReportFile(const std::string& diskPath, const std::string& contents) {
  struct stat st;
  if (::stat(diskPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return writeInto(diskPath, contents);
  // A link keeps leading to the report: the file it leads to is replaced.
  std::unique_ptr<char, decltype(&::free)> target(nullptr, ::free);
  if (::lstat(diskPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    target.reset(::realpath(diskPath.c_str(), nullptr));
  replaceWhole(target ? std::string(target.get()) : diskPath, diskPath, contents);
}

}  // namespace eval
