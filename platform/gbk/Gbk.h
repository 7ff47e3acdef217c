// GBK (code page 936) text at the edges of the system: file names on disk
// and UTF-8 text. Every text inside the system is a GBK byte string.
#pragma once

#include <string>
#include <string_view>

namespace gbk {

bool isLeadByte(unsigned char byte);
bool isValidUtf8(std::string_view text);

// A character that GBK cannot hold becomes "?".
std::string fromUtf8(std::string_view utf8);

// Bytes that are not GBK become U+FFFD.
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

}  // namespace gbk
