// ASCII letter case in GBK text: only the 26 ASCII letters have a case, and
// the trail byte of a double-byte character is never one of them.
#pragma once

#include <string>
#include <string_view>

#include "common/gbk/Gbk.h"

namespace gbk {

constexpr unsigned char toAsciiLower(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

constexpr char toAsciiLower(char byte) {
  return static_cast<char>(toAsciiLower(static_cast<unsigned char>(byte)));
}

// The text with its ASCII letters in lower case.
inline std::string asciiLower(std::string_view gbkText) {
  std::string lower(gbkText);
  for (size_t i = 0; i < lower.size(); i += characterLength(lower, i))
    lower[i] = toAsciiLower(lower[i]);
  return lower;
}

inline bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && asciiLower(a) == asciiLower(b);
}

}  // namespace gbk
