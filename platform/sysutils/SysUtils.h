// File-name helpers in place of the platform's system services.
#pragma once

#include <string>

namespace platform {

// The name completed against the process's current directory. Throws
// common::Exception for a relative name when GetCurrentDir does.
std::string ExpandFileName(const std::string& gbkName);

// Whether a regular file (not a folder) of that name exists.
bool FileExists(const std::string& gbkPath);

// The bytes of the path after its last "/", the whole path without one.
std::string ExtractFileName(const std::string& gbkPath);

// The process's current directory, as GBK text. Throws common::Exception
// when the system cannot give it (the folder was removed, say).
std::string GetCurrentDir();

}  // namespace platform
