// A fresh folder under /tmp for one test, removed with all it holds.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/platebench-dir-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
      if (entry.is_directory(ignored)) ::chmod(entry.path().c_str(), 0755);
    ::chmod(path_.c_str(), 0755);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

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
  std::string path_;
};

}  // namespace testing_support
