#include "platform/sysutils/TIniFile.h"

#include <fstream>
#include <optional>
#include <string_view>

#include "common/TrimBlanks.h"
#include "common/gbk/AsciiCase.h"
#include "common/gbk/Gbk.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view trimBlanks(std::string_view s) {
  return common::TrimBytes(
      s, [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Takes off one matching pair at most; the size test keeps a lone quote from counting as both
// ends.
std::string_view withoutQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// The position of the "]" that closes a section header, walking by GBK
// character so that a trail byte 0x5D is not taken for it; npos if none.
size_t closingBracket(std::string_view header) {
  for (size_t pos = 1; pos < header.size(); pos += gbk::characterLength(header, pos))
    if (header[pos] == ']') return pos;
  return header.npos;
}

// Whether the file is UTF-8 text that needs converting: a byte-order mark,
// or valid UTF-8 throughout with at least one byte above ASCII.
bool isUtf8File(std::istream& in) {
  std::string line;
  bool first = true, nonAscii = false;
  while (std::getline(in, line)) {
    if (first && line.starts_with(kUtf8Bom)) return true;
    first = false;
    // Checking line by line is enough, because the newline byte never occurs inside a multi-byte
    // UTF-8 character.
    if (!gbk::isValidUtf8(line)) return false;
    for (unsigned char c : line) nonAscii |= c >= 0x80;
  }
  // Pure ASCII gives false: its bytes are the same in GBK, so there is nothing to convert.
  return nonAscii;
}

// A line of a file without a byte-order mark read as UTF-8. GBK text can be
// valid UTF-8 too (鲁 is C2 B3, "³" in UTF-8): a line that GBK cannot hold
// whole as UTF-8, but whose bytes are GBK text, is kept as GBK.
std::string fromUnmarkedUtf8(const std::string& line) {
  std::string converted = gbk::fromUtf8(line);
  if (gbk::toUtf8(converted) == line) return converted;
  return gbk::firstNonGbkByte(line) ? converted : line;
}

std::optional<std::string> findValue(std::istream& in, bool utf8,
                                     std::string_view section, std::string_view key) {
  std::string raw;
  bool inSection = false, seenSection = false, first = true, marked = false;
  while (std::getline(in, raw)) {
    std::string line = raw;
    if (utf8) {
      if (first && line.starts_with(kUtf8Bom)) {
        line.erase(0, kUtf8Bom.size());
        marked = true;
      }
      line = marked ? gbk::fromUtf8(line) : fromUnmarkedUtf8(line);
    }
    first = false;
    std::string_view text = trimBlanks(line);
    if (text.starts_with('[')) {
      size_t close = closingBracket(text);
      std::string_view name = trimBlanks(text.substr(1, close == text.npos ? text.npos : close - 1));
      if (inSection) return std::nullopt;  // the first matching section has ended
      inSection = !seenSection && gbk::equalIgnoringAsciiCase(name, section);
      seenSection |= inSection;
      continue;
    }
    size_t equals = text.find('=');
    if (!inSection || equals == text.npos) continue;
    if (!gbk::equalIgnoringAsciiCase(trimBlanks(text.substr(0, equals)), key)) continue;
    std::string_view value = withoutQuotes(trimBlanks(text.substr(equals + 1)));
    return std::string(value.substr(0, TIniFile::kMaxValueBytes));
  }
  return std::nullopt;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  std::ifstream in(gbk::toDiskPath(fileName_), std::ios::binary);
  if (!in) return defaultValue;
  return ReadString(in, section, key, defaultValue);
}

std::string TIniFile::ReadString(std::istream& file, const std::string& section,
                                 const std::string& key, const std::string& defaultValue) {
  bool utf8 = isUtf8File(file);
  // Reading to the end sets the stream's fail state, and with that set seekg would not move and
  // the second pass would read nothing.
  file.clear();
  file.seekg(0);
  // A key with nothing after its "=" counts as found and gives an empty string, not the default.
  return findValue(file, utf8, section, key).value_or(defaultValue);
}

}  // namespace platform
