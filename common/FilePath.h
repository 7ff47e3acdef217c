// A file as the system's texts name it, a GBK path, and as open(2) finds it.
// A GBK path alone leads to its file on disk (gbk::toDiskPath); a name read
// from a folder keeps its bytes as they are on disk as well, since GBK may
// not hold it (it then shows as "?").
#pragma once

#include <string>

namespace common {

struct FilePath {
  FilePath(std::string gbkPath);  // implicit: every GBK path names a file
  FilePath(const char* gbkPath) : FilePath(std::string(gbkPath)) {}
  FilePath(std::string gbkPath, std::string diskPath)
      : gbk(std::move(gbkPath)), disk(std::move(diskPath)) {}

  // Whether the GBK path alone leads to the same file, as it must for a path
  // handed on as GBK text (to the engine).
  bool GbkPathLeadsToIt() const;

  std::string gbk;
  std::string disk;
};

}  // namespace common
