// GBK text split into characters for comparing names: a lead byte and a
// trail byte after it make one character, ASCII letters are folded to lower
// case, and a trail byte is never folded. A lead byte without a trail byte
// after it stands alone.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// The character at pos and its length in bytes (1 or 2).
struct GbkCharacter {
  char32_t key;
  size_t length;
};

GbkCharacter FoldedCharacterAt(std::string_view gbkText, size_t pos);

std::vector<char32_t> FoldedCharacters(std::string_view gbkText);

}  // namespace platform
