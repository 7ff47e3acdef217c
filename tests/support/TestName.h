#pragma once
// Names for the cases of parameterised tests. GoogleTest accepts only
// letters, digits and '_' in them, and CTest's names are made from them, so
// each case is named from its own text rather than from its bytes in memory.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace fixture {

// Letters and digits stay, bytes above ASCII (GBK or UTF-8) become two hex
// digits each, anything else becomes '_'; an empty text is "empty".
inline std::string TestName(std::string_view text) {
  if (text.empty()) return "empty";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (unsigned char c : text) {
    if (c >= 0x80) {
      name += kHex[c >> 4];
      name += kHex[c & 0xF];
    } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      name += static_cast<char>(c);
    } else {
      name += '_';
    }
  }
  return name;
}

// The fourth argument of INSTANTIATE_TEST_SUITE_P for a case named by one of
// its text fields: NamedBy<&Case::path>().
template <auto field>
struct NamedBy {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return TestName(info.param.*field);
  }
};

}  // namespace fixture
