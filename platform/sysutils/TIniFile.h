// Reads values from an INI file by the rules of the platform's profile
// reader. It only reads; the file is taken in the GBK code page, and a UTF-8
// file is converted to GBK first.
#pragma once

#include <istream>
#include <string>

namespace platform {

class TIniFile {
 public:
  // The longest value handed back, in bytes; the reader's buffer holds one
  // more for the NUL.
  static constexpr std::size_t kMaxValueBytes = 2047;

  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  // The value of the first matching key in the first matching section, or
  // the default when the file, the section or the key is missing.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;

  // The same read over a stream of the file's bytes, standing at its start.
  static std::string ReadString(std::istream& file, const std::string& section,
                                const std::string& key, const std::string& defaultValue);

 private:
  std::string fileName_;
};

}  // namespace platform
