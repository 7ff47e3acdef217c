#include "platform/dirsearch/DiskPath.h"

#include "platform/gbk/Gbk.h"

namespace platform {

std::string GbkPathFromDisk(std::string_view diskPath) {
  std::string gbkPath;
  size_t start = 0;
  while (true) {
    size_t slash = diskPath.find('/', start);
    gbkPath += gbk::fromDiskName(diskPath.substr(start, slash - start));
    if (slash == std::string_view::npos) return gbkPath;
    gbkPath += '/';
    start = slash + 1;
  }
}

}  // namespace platform
