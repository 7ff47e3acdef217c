#include "common/FilePath.h"

#include "common/gbk/Gbk.h"

namespace common {

FilePath::FilePath(std::string gbkPath) : gbk(std::move(gbkPath)), disk(gbk::toDiskPath(gbk)) {}

bool FilePath::GbkPathLeadsToIt() const { return gbk::toDiskPath(gbk) == disk; }

}  // namespace common
