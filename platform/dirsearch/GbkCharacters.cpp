#include "platform/dirsearch/GbkCharacters.h"

namespace platform {

GbkCharacter FoldedCharacterAt(std::string_view gbkText, size_t pos) {
  auto lead = static_cast<unsigned char>(gbkText[pos]);
  if (IsGbkLeadByte(lead) && pos + 1 < gbkText.size()) {
    auto trail = static_cast<unsigned char>(gbkText[pos + 1]);
    if (IsGbkTrailByte(trail)) return {static_cast<char32_t>(lead << 8 | trail), 2};
  }
  if (lead >= 'A' && lead <= 'Z') lead = static_cast<unsigned char>(lead - 'A' + 'a');
  return {lead, 1};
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
