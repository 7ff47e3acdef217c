#include "eval/ProvincePrefix.h"

#include "platform/gbk/Gbk.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/sysutils/TIniFile.h"

namespace eval {

std::string defaultProvincePrefix() {
  platform::TIniFile settings(platform::ExpandFileName("SetInfo.Ini"));
  return settings.ReadString("system", "HPHM1", gbk::fromUtf8("粤"));
}

}  // namespace eval
