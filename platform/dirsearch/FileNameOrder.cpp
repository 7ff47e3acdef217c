#include "platform/dirsearch/FileNameOrder.h"

#include "platform/dirsearch/GbkCharacters.h"

#include <algorithm>

namespace platform {

bool FileNameLess(std::string_view a, std::string_view b) {
  // Two names equal so far are at the same character boundary: a lead byte
  // never equals a folded ASCII byte.
  size_t pos = 0;
  while (pos < a.size() && pos < b.size()) {
    GbkCharacter ca = FoldedCharacterAt(a, pos);
    GbkCharacter cb = FoldedCharacterAt(b, pos);
    if (ca.key != cb.key) return ca.key < cb.key;
    pos += ca.length;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

void SortFileNames(std::vector<std::string>& gbkNames) {
  std::sort(gbkNames.begin(), gbkNames.end(),
            [](const std::string& a, const std::string& b) { return FileNameLess(a, b); });
}

}  // namespace platform
