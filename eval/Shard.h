// One part of a folder for runs on several machines: an image belongs to
// part K of N when the FNV-1a hash of its GBK name is K modulo N, so every
// machine picks the same parts whatever the others do.
#pragma once

#include <string>

#include "eval/Options.h"

namespace eval {

bool inShard(const std::string& gbkName, const Shard& shard);

}  // namespace eval
