/*
 * Converts between GBK bytes and UTF-32 by way of UTF-8 and Qt strings, so that editDistance
 * counts a two-byte character as one edit and not two.
 */
#include "eval/Text.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <numeric>
#include <vector>

#include "common/gbk/Gbk.h"

namespace eval {

std::u32string toChars(std::string_view gbkText) {
  std::string utf8 = gbk::toUtf8(gbkText);
  QList<uint> ucs4 = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
  return std::u32string(ucs4.begin(), ucs4.end());
}

std::string fromChars(const std::u32string& chars) {
  QString text = QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
  return gbk::fromUtf8(text.toStdString());
}

size_t editDistance(const std::u32string& a, const std::u32string& b) {
  // One row is enough: before step i, row[j] is the distance from the first i - 1 characters of a
  // to the first j of b.
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Kept before it is overwritten, as the next column needs it as its diagonal.
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace eval
