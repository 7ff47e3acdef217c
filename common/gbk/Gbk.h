// GBK (code page 936) text at the edges of the system: file names on disk
// and UTF-8 text. Every text inside the system is a GBK byte string.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gbk {

// A byte 0x81 to 0xFE starts a double-byte character; a trail byte
// (0x40 to 0xFE but 0x7F) after it completes one.
constexpr bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
constexpr bool isTrailByte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// The length in bytes (1 or 2) of the character at pos: 2 for a lead byte
// with a trail byte after it, else 1.
constexpr size_t characterLength(std::string_view gbkText, size_t pos) {
  return isLeadByte(static_cast<unsigned char>(gbkText[pos])) && pos + 1 < gbkText.size() &&
                 isTrailByte(static_cast<unsigned char>(gbkText[pos + 1]))
             ? 2
             : 1;
}

// The offset of the first byte that is not part of a GBK character (ASCII,
// or a lead byte with its trail byte), if any.
std::optional<size_t> firstNonGbkByte(std::string_view text);

// Throws std::runtime_error naming the converter when glibc's iconv has none
// between GBK (CP936) and UTF-8: every conversion below needs it.
void requireConverters();

bool isValidUtf8(std::string_view text);

// A character that GBK cannot hold becomes "?".
std::string fromUtf8(std::string_view utf8);

// Bytes that are not GBK become U+FFFD, one for a lead byte and the trail
// byte after it, one for any other byte.
std::string toUtf8(std::string_view gbkText);

// A name read from a folder: UTF-8 is converted, anything else is taken as
// GBK bytes as they stand.
std::string fromDiskName(std::string_view diskName);

// A path read from the system (getcwd, a file dialog): each component
// converted as a name read from a folder.
std::string fromDiskPath(std::string_view diskPath);

// The path to hand to open(2) for a GBK path: component by component, the
// UTF-8 form where it exists on disk, else the GBK bytes as they stand.
std::string toDiskPath(std::string_view gbkPath);

// diskPath as a GBK path, each component converted as a name read from a
// folder, when toDiskPath takes that back to diskPath; none when it does
// not, as for a UTF-8 name with a character GBK cannot hold.
std::optional<std::string> gbkPathOf(std::string_view diskPath);

// False when a component of diskPath is UTF-8 with a character GBK cannot
// hold (one that fromDiskPath makes "?").
bool holdsEveryCharacter(std::string_view diskPath);

}  // namespace gbk
