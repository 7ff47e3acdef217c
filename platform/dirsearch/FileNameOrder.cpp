#include "platform/dirsearch/FileNameOrder.h"

#include "platform/gbk/AsciiCase.h"

#include <algorithm>

namespace platform {
namespace {

// Walks a GBK name byte by byte, folding ASCII letters but never the trail
// byte of a double-byte character.
class FoldedBytes {
 public:
  explicit FoldedBytes(std::string_view text) : text_(text) {}
  bool atEnd() const { return pos_ == text_.size(); }
  unsigned char next() {
    auto byte = static_cast<unsigned char>(text_[pos_++]);
    if (inTrail_) {
      inTrail_ = false;
    } else if (gbk::characterLength(text_, pos_ - 1) == 2) {
      inTrail_ = true;
    } else {
      byte = gbk::toAsciiLower(byte);
    }
    return byte;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  bool inTrail_ = false;
};

}  // namespace

bool FileNameLess(std::string_view a, std::string_view b) {
  FoldedBytes x(a), y(b);
  while (!x.atEnd() && !y.atEnd()) {
    unsigned char cx = x.next(), cy = y.next();
    if (cx != cy) return cx < cy;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Folds every name once into one buffer and sorts by plain byte comparison
// of the folded forms: the same order as FileNameLess, at the cost of memcmp.
void SortFileNames(std::vector<std::string>& gbkNames) {
  struct Key {
    size_t offset, length, index;
  };
  std::string folded;
  std::vector<Key> keys;
  keys.reserve(gbkNames.size());
  for (size_t i = 0; i < gbkNames.size(); ++i) {
    keys.push_back({folded.size(), gbkNames[i].size(), i});
    for (FoldedBytes bytes(gbkNames[i]); !bytes.atEnd();) folded += static_cast<char>(bytes.next());
  }
  auto foldedOf = [&folded](const Key& key) {
    return std::string_view(folded).substr(key.offset, key.length);
  };
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    int order = foldedOf(a).compare(foldedOf(b));
    return order != 0 ? order < 0 : gbkNames[a.index] < gbkNames[b.index];
  });
  std::vector<std::string> sorted;
  sorted.reserve(gbkNames.size());
  for (const Key& key : keys) sorted.push_back(std::move(gbkNames[key.index]));
  gbkNames = std::move(sorted);
}

}  // namespace platform
