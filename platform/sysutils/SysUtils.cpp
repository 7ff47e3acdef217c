#include "platform/sysutils/SysUtils.h"

#include <filesystem>
#include <sys/stat.h>

#include "common/Exception.h"
#include "common/gbk/Gbk.h"

namespace platform {

std::string GetCurrentDir() {
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  if (error) throw common::Exception("Cannot read the current directory: " + error.message());
  // A GBK path that led elsewhere (each character GBK cannot hold made "?")
  // would name another folder, or none.
  std::optional<std::string> gbkPath = gbk::gbkPathOf(current.string());
  if (!gbkPath)
    throw common::Exception("Cannot name the current directory \"" +
                            gbk::fromDiskPath(current.string()) +
                            "\": name not representable in GBK");
  return *gbkPath;
}

std::string ExpandFileName(const std::string& gbkName) {
  if (gbkName.starts_with('/')) return gbkName;
  std::string dir = GetCurrentDir();
  // The root folder already ends in "/", so "a.ini" there becomes "/a.ini" and not "//a.ini".
  return dir.ends_with('/') ? dir + gbkName : dir + "/" + gbkName;
}

std::string FileInCurrentDir(const std::string& gbkName) {
  try {
    return ExpandFileName(gbkName);
  } catch (const common::Exception&) {
    return gbkName;
  }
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
