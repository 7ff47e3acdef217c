#include "eval/GroundTruth.h"

#include "eval/Text.h"

namespace eval {
namespace {

const std::u32string kProvinces =
    U"京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青藏川宁琼";
const std::u32string kLastCharacters = U"学警港澳挂领使试超";

bool isUpper(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool isAlnum(char32_t c) { return isUpper(c) || (c >= U'0' && c <= U'9'); }

}  // namespace

std::optional<std::string> plateFromFileName(const std::string& gbkName) {
  std::string stem = gbkName.substr(0, gbkName.rfind('.'));
  std::u32string c = toChars(stem);
  if (c.size() != 7 && c.size() != 8) return {};
  if (kProvinces.find(c[0]) == std::u32string::npos || !isUpper(c[1])) return {};
  for (size_t i = 2; i + 1 < c.size(); ++i)
    if (!isAlnum(c[i])) return {};
  char32_t last = c.back();
  if (!isAlnum(last) && kLastCharacters.find(last) == std::u32string::npos) return {};
  return stem;
}

}  // namespace eval
