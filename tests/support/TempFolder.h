// A TempDir with the string paths and the small file helpers of the folder
// search tests.
#pragma once

#include "tests/support/TempDir.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fixture {

class TempFolder {
 public:
  // The folder's path; ASCII, so it is the same on disk and in GBK.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& diskName) const { return path_ + "/" + diskName; }

  void file(const std::string& diskName, mode_t mode = 0644) const {
    std::ofstream(*this / diskName) << "x";
    ::chmod((*this / diskName).c_str(), mode);
  }
  void folder(const std::string& diskName) const {
    std::filesystem::create_directory(*this / diskName);
  }

 private:
  TempDir dir_;
  std::string path_ = dir_.path().string();
};

}  // namespace fixture
