/*
 * Turns a program's path into its title, so a file named "PlateTool.v2.exe" gives "Platetool".
 */
#include "platform/ApplicationTitle.h"

#include "common/gbk/AsciiCase.h"
#include "platform/sysutils/SysUtils.h"

namespace platform {

std::string ApplicationTitleFor(const std::string& programFileName) {
  std::string name = ExtractFileName(programFileName);
  name = name.substr(0, name.find('.'));
  if (name.empty()) return name;
  // The first character may take two bytes, so its length decides where lower-casing starts.
  size_t first = gbk::characterLength(name, 0);
  return name.substr(0, first) + gbk::asciiLower(std::string_view(name).substr(first));
}

}  // namespace platform
