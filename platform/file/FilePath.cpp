/*
 * Resolves a GBK path to its disk form and can check whether that still holds.
 */
#include "platform/file/FilePath.h"

#include "platform/gbk/Gbk.h"

namespace platform {

FilePath::FilePath(std::string gbkPath) : gbk(std::move(gbkPath)), disk(gbk::toDiskPath(gbk)) {}

bool FilePath::GbkPathLeadsToIt() const { return gbk::toDiskPath(gbk) == disk; }

}  // namespace platform
