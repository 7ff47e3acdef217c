/*
 * Picks the engine's path with one stat; the fallback is returned without a check that it exists.
 */
#include "eval/DefaultEngine.h"

#include <sys/stat.h>

namespace eval {

std::string defaultEngine(const std::string& programFolder) {
  const std::string beside = programFolder + "/libOutPutDLL.so";
  struct stat st;
  if (::stat(beside.c_str(), &st) == 0) return beside;
  return programFolder + "/" PLATEBENCH_ENGINE_FROM_BIN "/libOutPutDLL.so";
}

}  // namespace eval
