#include "common/ReadWholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Exception.h"
#include "common/gbk/Gbk.h"

namespace common {
namespace {

[[noreturn]] void fail(const std::string& gbkPath, const std::string& reason) {
  throw Exception("Cannot open file \"" + gbkPath + "\". " + reason);
}

// The message of an errno value, untranslated, so that it stays ASCII.
std::string reasonOf(int error) {
  const char* reason = ::strerrordesc_np(error);
  return reason ? reason : "Unknown error";
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::vector<unsigned char> ReadWholeFile(const FilePath& file, std::size_t maxBytes) {
  const std::string& gbkPath = file.gbk;
  // Non-blocking, so that a FIFO named like a picture does not hang the window.
  FileDescriptor opened(::open(file.disk.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (opened.get() < 0) fail(gbkPath, reasonOf(errno));
  struct stat st;
  if (::fstat(opened.get(), &st) != 0) fail(gbkPath, reasonOf(errno));
  if (S_ISDIR(st.st_mode)) fail(gbkPath, reasonOf(EISDIR));
  if (!S_ISREG(st.st_mode)) fail(gbkPath, "Not a regular file");
  if (static_cast<std::size_t>(st.st_size) > maxBytes)
    fail(gbkPath, "The file is larger than " + std::to_string(maxBytes >> 20) + " MiB");

  std::vector<unsigned char> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(opened.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(gbkPath, reasonOf(errno));
    if (n == 0) break;  // the file shrank while it was read
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

std::vector<unsigned char> ReadWholeDiskFile(const std::string& diskPath, std::size_t maxBytes) {
  return ReadWholeFile(FilePath(gbk::fromDiskPath(diskPath), diskPath), maxBytes);
}

}  // namespace common
