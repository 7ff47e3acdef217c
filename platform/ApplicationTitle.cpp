#include "platform/ApplicationTitle.h"

#include "platform/gbk/Gbk.h"
#include "platform/sysutils/SysUtils.h"

namespace platform {

std::string ApplicationTitleFor(const std::string& programFileName) {
  std::string name = ExtractFileName(programFileName);
  name = name.substr(0, name.find('.'));
  for (size_t i = 0; i < name.size(); ++i) {
    auto byte = static_cast<unsigned char>(name[i]);
    if (gbk::isLeadByte(byte)) {
      ++i;  // a double-byte character has no case
    } else if (i > 0 && byte >= 'A' && byte <= 'Z') {
      name[i] = static_cast<char>(byte - 'A' + 'a');
    }
  }
  return name;
}

}  // namespace platform
