#include "dataset/FolderPart.h"

#include <cstdint>

namespace dataset {

Part partOf(const std::string& fileName) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const unsigned char c : fileName) hash = (hash ^ c) * 16777619u;
  const uint32_t bucket = hash % 10;
  return bucket < 6 ? Part::Train : bucket < 8 ? Part::Validation : Part::Test;
}

std::optional<Part> partNamed(const std::string& name) {
  if (name == "train") return Part::Train;
  if (name == "validation") return Part::Validation;
  if (name == "test") return Part::Test;
  return std::nullopt;
}

}  // namespace dataset
