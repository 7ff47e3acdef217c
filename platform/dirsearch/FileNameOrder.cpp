#include "platform/dirsearch/FileNameOrder.h"

#include "common/gbk/AsciiCase.h"

#include <algorithm>
#include <cstdint>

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
// A key carries the first sixteen folded bytes as two big-endian numbers,
// so that most comparisons end there without reading the buffer.
void SortFileNames(std::vector<std::string>& gbkNames) {
  struct Key {
    uint64_t high, low;
    size_t offset, length, index;
  };
  size_t total = 0;
  for (const std::string& name : gbkNames) total += name.size();
  std::string folded(total, '\0');
  std::vector<Key> keys;
  keys.reserve(gbkNames.size());
  size_t offset = 0;
  for (size_t i = 0; i < gbkNames.size(); ++i) {
    const size_t start = offset;
    for (FoldedBytes bytes(gbkNames[i]); !bytes.atEnd();)
      folded[offset++] = static_cast<char>(bytes.next());
    auto bigEndianAt = [&](size_t from) {
      uint64_t value = 0;
      for (size_t k = from; k < from + 8; ++k)
        value = value << 8 | (k < offset ? static_cast<unsigned char>(folded[k]) : 0u);
      return value;
    };
    keys.push_back({bigEndianAt(start), bigEndianAt(start + 8), start, offset - start, i});
  }
  auto foldedOf = [&folded](const Key& key) {
    return std::string_view(folded).substr(key.offset, key.length);
  };
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    int order = foldedOf(a).compare(foldedOf(b));
    return order != 0 ? order < 0 : gbkNames[a.index] < gbkNames[b.index];
  });
  std::vector<std::string> sorted;
  sorted.reserve(gbkNames.size());
  for (const Key& key : keys) sorted.push_back(std::move(gbkNames[key.index]));
  gbkNames = std::move(sorted);
}

}  // namespace platform
