// Settings files of any bytes: the reader never fails, gives the default or
// a value of at most kMaxValueBytes, and reads the same text the same way
// twice. Input: the section name, the key name, then the file, separated by
// the first two NUL bytes.
#include "platform/sysutils/TIniFile.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

std::string_view nextPart(std::string_view& input) {
  size_t end = input.find('\0');
  std::string_view part = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return part;
}

std::string read(std::string_view file, const std::string& section, const std::string& key) {
  std::istringstream in{std::string(file)};
  return platform::TIniFile::ReadString(in, section, key, "\x01");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string section(nextPart(input)), key(nextPart(input));
  const std::string value = read(input, section, key);
  if (value != "\x01" && value.size() > platform::TIniFile::kMaxValueBytes) std::abort();
  if (read(input, section, key) != value) std::abort();
  return 0;
}
