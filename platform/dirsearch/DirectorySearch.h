// The directory search: the entries of one folder whose names match a mask
// and whose attributes the caller admits, over opendir/readdir.
//
// A pattern is a folder path followed by a mask ("/images/*.jpg"); a pattern
// without "/" searches the current directory. Names are GBK. A folder that
// does not exist or cannot be read gives no entries; nothing is thrown.
#pragma once

#include "platform/dirsearch/Wildcard.h"

#include <dirent.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Attributes of a directory entry. An entry is admitted when every attribute
// it has is in the requested set, so an ordinary file (no attribute) always
// is and faAnyFile admits every entry, "." and ".." included.
enum FileAttribute : int {
  faReadOnly = 0x01,   // a file without any write permission bit
  faHidden = 0x02,     // a name that starts with "."
  faSysFile = 0x04,    // neither a regular file nor a folder (device, socket...)
  faVolumeID = 0x08,   // never set on Linux
  faDirectory = 0x10,  // a folder
  faArchive = 0x20,    // never set on Linux
  faAnyFile = 0x3F,
  faNormal = 0,
};

struct TSearchRec {
  std::string Name;      // bare name, GBK
  std::string DiskName;  // the name as it is on disk, for opening the file
  // The entry's attributes but read-only: that one costs a stat per file,
  // so it is looked up only to leave read-only files out, never reported.
  int Attr = 0;
};

class DirectorySearch {
 public:
  DirectorySearch() = default;
  ~DirectorySearch();
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;

  // Starts a search and yields its first entry; false when there is none.
  bool FindFirst(const std::string& gbkPattern, int attributes, TSearchRec& found);
  // The same in a folder named by its disk path.
  bool FindFirstInDiskFolder(const std::string& diskFolder, std::string_view gbkMask,
                             int attributes, TSearchRec& found);
  // The next entry; false after the last one (or when the folder fails).
  bool FindNext(TSearchRec& found);
  // Closes the folder; the destructor does it too.
  void FindClose();

 private:
  DIR* folder_ = nullptr;
  FileMask mask_{""};
  int attributes_ = 0;
  bool atRoot_ = false;
};

// Every entry that a search of the pattern yields, in readdir's order.
std::vector<TSearchRec> FindFiles(const std::string& gbkPattern, int attributes);
// Their names alone.
std::vector<std::string> FindFileNames(const std::string& gbkPattern, int attributes);

// Every entry that a search of the disk folder for the mask yields, in
// readdir's order.
std::vector<TSearchRec> FindFilesInDiskFolder(const std::string& diskFolder,
                                              std::string_view gbkMask, int attributes);

}  // namespace platform
