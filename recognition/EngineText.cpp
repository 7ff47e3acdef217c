#include "recognition/EngineText.h"

#include <cstring>

#include "common/TrimBlanks.h"

namespace recognition {

std::string_view EngineText(const char* resultBuffer, std::size_t size) {
  return common::TrimBlanks({resultBuffer, ::strnlen(resultBuffer, size)});
}

}  // namespace recognition
