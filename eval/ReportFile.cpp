#include "eval/ReportFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/Exception.h"
#include "platform/gbk/Gbk.h"

namespace eval {

void writeReportFile(const std::string& diskPath, const std::string& contents) {
  std::ofstream out(diskPath, std::ios::binary | std::ios::trunc);
  if (out) out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (out) out.close();
  if (!out)
    throw platform::Exception("cannot write " + gbk::fromDiskName(diskPath) + ": " +
                              std::strerror(errno));
}

}  // namespace eval
