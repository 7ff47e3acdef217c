// File-name masks: "*" is any run of characters, "?" one character (a GBK
// double-byte character is one), ASCII letters match without regard to case.
// A name without a dot also matches as if it ended in one, so "*.*" matches
// every name.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

class FileMask {
 public:
  explicit FileMask(std::string_view gbkMask);
  bool Matches(std::string_view gbkName) const;

 private:
  std::vector<char32_t> characters_;
  bool matchesEveryName_;  // "*", "**" ... or "*.*": no name need be read
};

bool MatchesMask(std::string_view gbkName, std::string_view gbkMask);

}  // namespace platform
