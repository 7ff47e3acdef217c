#include "dataset/PlateAlphabet.h"

#include <algorithm>

namespace dataset {

const std::vector<std::string>& provinceLabels() {
  static const std::vector<std::string> labels =
      splitCharacters("京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青藏川宁琼");
  return labels;
}

bool isProvince(std::string_view label) {
  const auto& provinces = provinceLabels();
  return std::find(provinces.begin(), provinces.end(), label) != provinces.end();
}

const std::vector<std::string>& readerLabels() {
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> all = provinceLabels();
    for (auto& c : splitCharacters("0123456789ABCDEFGHJKLMNPQRSTUVWXYZ学警挂港澳使领民航"))
      all.push_back(std::move(c));
    return all;
  }();
  return labels;
}

std::vector<std::string> splitCharacters(std::string_view utf8) {
  std::vector<std::string> characters;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = 1;
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    characters.emplace_back(utf8.substr(i, length));
    i += length;
  }
  return characters;
}

}  // namespace dataset
