#include "eval/ImageFolder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/Exception.h"
#include "common/gbk/Gbk.h"
#include "platform/dirsearch/DirectorySearch.h"
#include "platform/dirsearch/FileNameOrder.h"

namespace eval {

bool listedBefore(const std::string& gbkNameA, const std::string& diskNameA,
                  const std::string& gbkNameB, const std::string& diskNameB) {
  if (platform::FileNameLess(gbkNameA, gbkNameB)) return true;
  if (platform::FileNameLess(gbkNameB, gbkNameA)) return false;
  return diskNameA < diskNameB;
}

std::vector<ImageFile> listImages(const std::string& diskFolder, const std::string& mask) {
  // The search itself gives no entries for a folder it cannot read; say why.
  DIR* dir = ::opendir(diskFolder.c_str());
  if (!dir)
    throw common::Exception("cannot read the folder " + gbk::fromDiskPath(diskFolder) +
                            ": " + std::strerror(errno));
  ::closedir(dir);

  std::string folder = diskFolder.empty() || diskFolder.back() != '/' ? diskFolder + "/"
                                                                      : diskFolder;
  std::vector<ImageFile> images;
  // Ordinary files, read-only ones too: no folders, no hidden names.
  for (const platform::TSearchRec& found : platform::FindFilesInDiskFolder(
           diskFolder, mask, platform::faNormal | platform::faReadOnly)) {
    if (found.Name == kLabelsFileName) continue;
    ImageFile image{found.Name, folder + found.DiskName, std::nullopt, {found.DiskName}};
    image.gbkPath = gbk::gbkPathOf(image.diskPath);
    struct stat st;
    if (::stat(image.diskPath.c_str(), &st) == 0) {
      image.key.size = st.st_size;
      image.key.mtimeNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    }
    images.push_back(std::move(image));
  }
  std::sort(images.begin(), images.end(), [](const ImageFile& a, const ImageFile& b) {
    return listedBefore(a.name, a.key.diskName, b.name, b.key.diskName);
  });
  return images;
}

}  // namespace eval
