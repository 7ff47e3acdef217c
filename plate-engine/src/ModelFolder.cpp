#include "plate-engine/src/ModelFolder.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>

namespace plate {
namespace {

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folderOfThisLibrary() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&modelFolder), &info) == 0 || !info.dli_fname)
    return ".";
  const std::string file = info.dli_fname;
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? "." : file.substr(0, slash);
}

}  // namespace

std::string modelFolder() {
  if (const char* named = std::getenv("PLATEBENCH_MODELS"); named && *named) return named;
  const std::string library = folderOfThisLibrary();
  const std::string beside = library + "/plate-models";
  const std::string installed = library + "/" PLATEBENCH_MODELS_FROM_ENGINE;
  return !isFolder(beside) && isFolder(installed) ? installed : beside;
}

}  // namespace plate
