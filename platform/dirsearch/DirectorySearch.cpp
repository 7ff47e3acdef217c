#include "platform/dirsearch/DirectorySearch.h"

#include "common/gbk/Gbk.h"
#include "platform/dirsearch/Wildcard.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

bool isAscii(std::string_view name) {
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII names are the same in UTF-8 and GBK; skipping iconv for them keeps
// the search of a large folder close to the cost of readdir.
std::string gbkName(const char* diskName) {
  std::string_view name(diskName);
  return isAscii(name) ? std::string(name) : gbk::fromDiskName(name);
}

bool isDotEntry(std::string_view name) { return name == "." || name == ".."; }

int typeAttributes(mode_t mode) {
  if (S_ISDIR(mode)) return faDirectory;
  if (!S_ISREG(mode)) return faSysFile;
  return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? faReadOnly : 0;
}

// The attributes of one entry. The folder entry tells the type; a stat is
// made only for a link (followed to what it names; a link that names nothing
// is a system entry), an entry of unknown type, or a file whose read-only
// attribute decides whether it is admitted.
int attributesOf(DIR* folder, const dirent& entry, bool readOnlyMatters) {
  int attributes = entry.d_name[0] == '.' && !isDotEntry(entry.d_name) ? faHidden : 0;
  switch (entry.d_type) {
    case DT_DIR: return attributes | faDirectory;
    case DT_REG: if (!readOnlyMatters) return attributes; break;
    case DT_LNK: case DT_UNKNOWN: break;
    default: return attributes | faSysFile;
  }
  struct stat st;
  if (::fstatat(::dirfd(folder), entry.d_name, &st, 0) != 0) return attributes | faSysFile;
  return attributes | typeAttributes(st.st_mode);
}

}  // namespace

DirectorySearch::~DirectorySearch() { FindClose(); }

bool DirectorySearch::FindFirst(const std::string& gbkPattern, int attributes,
                                TSearchRec& found) {
  FindClose();
  size_t slash = gbkPattern.rfind('/');
  std::string folder = slash == std::string::npos ? "."
                       : slash == 0               ? "/"
                                                  : gbkPattern.substr(0, slash);
  std::string_view mask =
      std::string_view(gbkPattern).substr(slash == std::string::npos ? 0 : slash + 1);
  return FindFirstInDiskFolder(gbk::toDiskPath(folder), mask, attributes, found);
}

bool DirectorySearch::FindFirstInDiskFolder(const std::string& diskFolder,
                                            std::string_view gbkMask, int attributes,
                                            TSearchRec& found) {
  FindClose();
  if (gbkMask.empty()) return false;
  mask_ = FileMask(gbkMask);
  attributes_ = attributes;
  atRoot_ = diskFolder == "/";
  folder_ = ::opendir(diskFolder.c_str());
  return FindNext(found);
}

bool DirectorySearch::FindNext(TSearchRec& found) {
  if (folder_ == nullptr) return false;
  while (const dirent* entry = ::readdir(folder_)) {
    // As at a drive's root on the platform, "/" lists no "." or "..".
    if (atRoot_ && isDotEntry(entry->d_name)) continue;
    std::string name = gbkName(entry->d_name);
    if (!mask_.Matches(name)) continue;
    int attributes = attributesOf(folder_, *entry, (attributes_ & faReadOnly) == 0);
    if ((attributes & ~attributes_) != 0) continue;
    found.Name = std::move(name);
    found.DiskName = entry->d_name;
    found.Attr = attributes;
    return true;
  }
  FindClose();
  return false;
}

void DirectorySearch::FindClose() {
  if (folder_ != nullptr) ::closedir(folder_);
  folder_ = nullptr;
}

std::vector<TSearchRec> FindFiles(const std::string& gbkPattern, int attributes) {
  std::vector<TSearchRec> entries;
  DirectorySearch search;
  TSearchRec found;
  for (bool more = search.FindFirst(gbkPattern, attributes, found); more;
       more = search.FindNext(found))
    entries.push_back(std::move(found));
  return entries;
}

std::vector<std::string> FindFileNames(const std::string& gbkPattern, int attributes) {
  std::vector<std::string> names;
  for (TSearchRec& entry : FindFiles(gbkPattern, attributes)) names.push_back(std::move(entry.Name));
  return names;
}

std::vector<TSearchRec> FindFilesInDiskFolder(const std::string& diskFolder,
                                              std::string_view gbkMask, int attributes) {
  std::vector<TSearchRec> files;
  DirectorySearch search;
  TSearchRec found;
  for (bool more = search.FindFirstInDiskFolder(diskFolder, gbkMask, attributes, found); more;
       more = search.FindNext(found))
    files.push_back(std::move(found));
  return files;
}

}  // namespace platform
