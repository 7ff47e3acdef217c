#include "eval/ImageFolder.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>

#include "platform/Exception.h"
#include "platform/dirsearch/DirectorySearch.h"
#include "platform/dirsearch/FileNameOrder.h"
#include "platform/gbk/Gbk.h"

namespace eval {

std::vector<ImageFile> listImages(const std::string& diskFolder, const std::string& mask) {
  // The search itself gives no entries for a folder it cannot read; say why.
  DIR* dir = ::opendir(diskFolder.c_str());
  if (!dir)
    throw platform::Exception("cannot read the folder " + gbk::fromDiskPath(diskFolder) +
                              ": " + std::strerror(errno));
  ::closedir(dir);

  std::string gbkFolder = gbk::fromDiskPath(diskFolder);
  if (gbkFolder.empty() || gbkFolder.back() != '/') gbkFolder += '/';
  // Ordinary files, read-only ones too: no folders, no hidden names.
  std::vector<std::string> names =
      platform::FindFileNames(gbkFolder + mask, platform::faNormal | platform::faReadOnly);
  platform::SortFileNames(names);
  std::vector<ImageFile> images;
  for (const std::string& name : names) {
    if (name == kLabelsFileName) continue;
    std::string gbkPath = gbkFolder + name;
    images.push_back({name, gbkPath, gbk::toDiskPath(gbkPath)});
  }
  return images;
}

}  // namespace eval
