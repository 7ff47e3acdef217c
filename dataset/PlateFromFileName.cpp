#include "dataset/PlateFromFileName.h"

#include <algorithm>
#include <vector>

#include "common/gbk/Gbk.h"
#include "dataset/PlateAlphabet.h"

namespace dataset {
namespace {

const std::vector<std::string>& lastCharacters() {
  static const std::vector<std::string> characters = splitCharacters("学警港澳挂领使试超");
  return characters;
}

bool isUpper(const std::string& c) { return c.size() == 1 && c[0] >= 'A' && c[0] <= 'Z'; }
bool isAlnum(const std::string& c) {
  return isUpper(c) || (c.size() == 1 && c[0] >= '0' && c[0] <= '9');
}

}  // namespace

std::optional<std::string> plateFromFileName(const std::string& gbkName) {
  std::string stem = gbkName.substr(0, gbkName.rfind('.'));
  const std::vector<std::string> c = splitCharacters(gbk::toUtf8(stem));
  if (c.size() != 7 && c.size() != 8) return {};
  if (!isProvince(c[0]) || !isUpper(c[1])) return {};
  for (size_t i = 2; i + 1 < c.size(); ++i)
    if (!isAlnum(c[i])) return {};
  const std::string& last = c.back();
  const auto& allowed = lastCharacters();
  if (!isAlnum(last) && std::find(allowed.begin(), allowed.end(), last) == allowed.end()) return {};
  return stem;
}

}  // namespace dataset
