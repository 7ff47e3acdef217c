// Opens a file, or a pipe, to be read as a stream.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "common/Exception.h"

namespace common {

// A folder opens, and fails only at the first read, so it is refused here.
// Throws common::Exception "cannot read <what>: <reason>", what naming the
// file ("the journal NAME").
inline std::ifstream OpenForReading(const std::string& diskPath, const std::string& what) {
  struct stat st;
  if (::stat(diskPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw Exception("cannot read " + what + ": " + std::strerror(EISDIR));
  std::ifstream in(diskPath, std::ios::binary);
  if (!in) throw Exception("cannot read " + what + ": " + std::strerror(errno));
  return in;
}

}  // namespace common
