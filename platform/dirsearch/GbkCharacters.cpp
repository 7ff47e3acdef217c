/*
 * Walks GBK text one character at a time, each step as long as the character just read, so a trail
 * byte is never taken for a letter.
 */
#include "platform/dirsearch/GbkCharacters.h"

#include "common/gbk/AsciiCase.h"

namespace platform {

GbkCharacter FoldedCharacterAt(std::string_view gbkText, size_t pos) {
  auto first = static_cast<unsigned char>(gbkText[pos]);
  // The bytes B0 A1 give the key 0xB0A1, above any single-byte key.
  if (gbk::characterLength(gbkText, pos) == 2)
    return {static_cast<char32_t>(first << 8 | static_cast<unsigned char>(gbkText[pos + 1])), 2};
  return {gbk::toAsciiLower(first), 1};
}

std::vector<char32_t> FoldedCharacters(std::string_view gbkText) {
  std::vector<char32_t> characters;
  characters.reserve(gbkText.size());
  for (size_t pos = 0; pos < gbkText.size();) {
    GbkCharacter c = FoldedCharacterAt(gbkText, pos);
    characters.push_back(c.key);
    pos += c.length;
  }
  return characters;
}

}  // namespace platform
