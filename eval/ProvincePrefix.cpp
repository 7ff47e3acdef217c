#include "eval/ProvincePrefix.h"

#include "common/gbk/Gbk.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/sysutils/TIniFile.h"

namespace eval {

std::string defaultProvincePrefix() {
  const std::string fallback = gbk::fromUtf8("粤");
  std::string path = platform::FileInCurrentDir("SetInfo.Ini");
  // As the window: only a regular file is read, so a FIFO of that name cannot hang the run.
  if (!platform::FileExists(path)) return fallback;
  return platform::TIniFile(path).ReadString("system", "HPHM1", fallback);
}

}  // namespace eval
