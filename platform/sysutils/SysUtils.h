// File-name helpers in place of the platform's system services.
#pragma once

#include <string>

namespace platform {

// The name completed against the process's current directory. Throws
// common::Exception for a relative name when GetCurrentDir does.
std::string ExpandFileName(const std::string& gbkName);

// A file of the current directory: its full path, or, when the directory
// has none in GBK (GBK cannot name it, or it was removed), the name alone,
// which open(2) still finds in the first case and not in the second.
std::string FileInCurrentDir(const std::string& gbkName);

// Whether a regular file (not a folder) of that name exists.
bool FileExists(const std::string& gbkPath);

// The bytes of the path after its last "/", the whole path without one.
std::string ExtractFileName(const std::string& gbkPath);

// The process's current directory, as GBK text. Throws common::Exception
// when the system cannot give it (the folder was removed, say) or when GBK
// cannot name it.
std::string GetCurrentDir();

}  // namespace platform
