#include "eval/ImageFolder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "eval/Modes.h"
#include "platform/Exception.h"
#include "platform/gbk/Gbk.h"

namespace eval {
namespace {

// Byte order with ASCII letters folded, as the file list sorts.
// TODO(dirsearch): take the order and the mask from platform/dirsearch once merged.
bool sortsBefore(const std::string& a, const std::string& b) {
  auto fold = [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
  };
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
        return fold(static_cast<unsigned char>(x)) < fold(static_cast<unsigned char>(y));
      });
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<ImageFile> listImages(const std::string& diskFolder, const std::string& mask) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(diskFolder.c_str()), ::closedir);
  if (!dir)
    throw platform::Exception("cannot read the folder " + gbk::fromDiskName(diskFolder) +
                              ": " + std::strerror(errno));
  std::string gbkFolder = gbk::fromDiskName(diskFolder);
  std::string sep = !diskFolder.empty() && diskFolder.back() == '/' ? "" : "/";
  std::vector<ImageFile> images;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string diskName = entry->d_name;
    if (diskName.empty() || diskName[0] == '.' || diskName == kLabelsFileName) continue;
    std::string diskPath = diskFolder + sep + diskName;
    std::string name = gbk::fromDiskName(diskName);
    if (!isRegularFile(diskPath) || !matchesMask(name, mask)) continue;
    images.push_back({name, gbkFolder + sep + name, diskPath});
  }
  std::sort(images.begin(), images.end(),
            [](const ImageFile& a, const ImageFile& b) { return sortsBefore(a.name, b.name); });
  return images;
}

}  // namespace eval
