#include "eval/ProvincePrefix.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/gbk/Gbk.h"

namespace eval {
namespace {

std::string trimmedBlanks(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// TODO(TIniFile): a minimal stand-in for the key; read it with platform's
// TIniFile once that lands, which has the window's full rules.
std::string defaultProvincePrefix() {
  std::ifstream in("SetInfo.Ini", std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  std::string text = whole.str();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text = gbk::fromUtf8(text.substr(3));
  else if (gbk::isValidUtf8(text)) text = gbk::fromUtf8(text);
  std::istringstream lines(text);
  std::string line;
  bool inSystem = false;
  while (std::getline(lines, line)) {
    line = trimmedBlanks(line);
    if (!line.empty() && line[0] == '[') {
      inSystem = equalsIgnoringCase(line.substr(1, line.find(']') - 1), "system");
      continue;
    }
    size_t equals = line.find('=');
    if (!inSystem || equals == std::string::npos ||
        !equalsIgnoringCase(trimmedBlanks(line.substr(0, equals)), "HPHM1"))
      continue;
    std::string value = trimmedBlanks(line.substr(equals + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    return value.substr(0, 2047);
  }
  return gbk::fromUtf8("粤");
}

}  // namespace eval
