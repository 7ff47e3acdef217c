#include "PlateAlphabet.h"

#include <algorithm>
#include <utility>

namespace plate {

void blankLowContrast(std::vector<CharacterGuess>& guesses, const std::vector<double>& contrasts,
                      double share) {
  if (contrasts.empty()) return;
  std::vector<double> sorted = contrasts;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double typical = sorted[sorted.size() / 2];
  for (std::size_t i = 0; i < guesses.size() && i < contrasts.size(); ++i)
    if (contrasts[i] < share * typical) guesses[i].probability = 0;
}

const std::vector<std::string>& provinceLabels() {
  static const std::vector<std::string> labels = splitCharacters(
      "京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青藏川宁琼");
  return labels;
}

bool isProvince(std::string_view label) {
  const auto& provinces = provinceLabels();
  return std::find(provinces.begin(), provinces.end(), label) != provinces.end();
}

const std::vector<std::string>& characterLabels() {
  static const std::vector<std::string> labels = splitCharacters(
      "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ学");
  return labels;
}

const std::vector<std::string>& readerLabels() {
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> all = provinceLabels();
    all.insert(all.end(), characterLabels().begin(), characterLabels().end());
    for (auto& extra : splitCharacters("警挂港澳使领")) all.push_back(std::move(extra));
    return all;
  }();
  return labels;
}

bool isAllowed(Slot slot, std::string_view label) {
  const bool isAscii = label.size() == 1;
  const bool isDigit = isAscii && label[0] >= '0' && label[0] <= '9';
  switch (slot) {
    case Slot::Province:
      return !isAscii;
    case Slot::Letter:
      return isAscii && !isDigit;
    case Slot::LetterOrDigit:
      return isAscii;
    case Slot::LastOfYellowPlate:
      return true;
  }
  return false;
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

}  // namespace plate
