// A path read from the system (getcwd, the file dialog) as GBK text: each
// component converted as a name read from a folder.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string GbkPathFromDisk(std::string_view diskPath);

}  // namespace platform
