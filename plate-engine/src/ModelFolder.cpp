#include "plate-engine/src/ModelFolder.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace plate {
namespace {

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A library opened by a relative path is known by that path: it is made
// absolute when the library is loaded, before its host can change its
// working directory.
std::string folderOfThisLibrary() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&modelFolder), &info) == 0 || !info.dli_fname)
    return ".";
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(info.dli_fname, error);
  const std::string file = error ? std::string(info.dli_fname) : absolute.string();
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? "." : file.substr(0, slash);
}

const std::string kLibraryFolder = folderOfThisLibrary();

}  // namespace

std::string modelFolder() {
  if (const char* named = std::getenv("PLATEBENCH_MODELS"); named && *named) return named;
  const std::string& library = kLibraryFolder;
  const std::string beside = library + "/plate-models";
  const std::string installed = library + "/" PLATEBENCH_MODELS_FROM_ENGINE;
  return !isFolder(beside) && isFolder(installed) ? installed : beside;
}

}  // namespace plate
