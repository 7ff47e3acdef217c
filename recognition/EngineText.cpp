#include "recognition/EngineText.h"

#include <cstring>

namespace recognition {

std::string_view TrimBlanks(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view EngineText(const char* resultBuffer, std::size_t size) {
  return TrimBlanks({resultBuffer, ::strnlen(resultBuffer, size)});
}

}  // namespace recognition
