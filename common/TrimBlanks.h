// Trimming of texts at both ends: plate texts, labelled or read from an
// engine, before they are shown or compared, and others by a rule of their own.
#pragma once

#include <string_view>

namespace common {

// The text without the bytes at either end for which isBlank holds.
template <class IsBlank>
std::string_view TrimBytes(std::string_view text, IsBlank isBlank) {
  while (!text.empty() && isBlank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && isBlank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Drops control bytes and spaces (every byte up to 32) from both ends. No GBK
// trail byte is that low, so a GBK text keeps its characters whole.
inline std::string_view TrimBlanks(std::string_view text) {
  return TrimBytes(text, [](unsigned char byte) { return byte <= ' '; });
}

}  // namespace common
