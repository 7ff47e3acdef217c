/*
 * Works on file names and the current directory for callers that keep paths as GBK text. Paths are
 * converted to the disk's form just before a system call and back after one.
 */
#include "platform/sysutils/SysUtils.h"

#include <filesystem>
#include <sys/stat.h>

#include "common/Exception.h"
#include "common/gbk/Gbk.h"

namespace platform {

std::string GetCurrentDir() {
  std::error_code error;
  // The error_code form reports failure without throwing, so callers meet only common::Exception
  // for it.
  std::filesystem::path current = std::filesystem::current_path(error);
  if (error) throw common::Exception("Cannot read the current directory: " + error.message());
  return gbk::fromDiskPath(current.string());
}

std::string ExpandFileName(const std::string& gbkName) {
  if (gbkName.starts_with('/')) return gbkName;
  std::string dir = GetCurrentDir();
  // The root folder already ends in "/", so "a.ini" there becomes "/a.ini" and not "//a.ini".
  return dir.ends_with('/') ? dir + gbkName : dir + "/" + gbkName;
}

bool FileExists(const std::string& gbkPath) {
  struct stat st;
  // Any failure of stat gives false, also a folder on the way that may not be searched.
  return ::stat(gbk::toDiskPath(gbkPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExtractFileName(const std::string& gbkPath) {
  // "/" (0x2F) is never the second byte of a GBK character.
  size_t slash = gbkPath.rfind('/');
  return slash == std::string::npos ? gbkPath : gbkPath.substr(slash + 1);
}

}  // namespace platform
