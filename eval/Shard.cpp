/*
 * Derives a name's part from its bytes alone; count must not be zero, and only indices below it
 * can match.
 */
#include "eval/Shard.h"

#include <cstdint>

namespace eval {

bool inShard(const std::string& gbkName, const Shard& shard) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : gbkName) hash = (hash ^ c) * 16777619u;
  return hash % static_cast<uint32_t>(shard.count) == static_cast<uint32_t>(shard.index);
}

}  // namespace eval
