#include "dataset/IssuingOffices.h"

#include "dataset/PlateAlphabet.h"

#include <array>

namespace dataset {
namespace {

struct ProvinceOffices {
  std::string_view province;
  std::string_view letters;
};

constexpr std::string_view kEveryLetter = "ABCDEFGHJKLMNPQRSTUVWXYZ";

// The offices of each province, including the letters added to the larger
// cities since (苏U, 鲁U V Y, 豫U, 陕U V, 冀S, ...).
constexpr std::array<ProvinceOffices, 31> kOffices = {{
    {"京", kEveryLetter},         {"津", kEveryLetter},     {"沪", kEveryLetter},
    {"渝", kEveryLetter},         {"粤", kEveryLetter},     {"冀", "ABCDEFGHJRST"},
    {"晋", "ABCDEFGHJKLM"},       {"蒙", "ABCDEFGHJKLM"},   {"辽", "ABCDEFGHJKLMNPV"},
    {"吉", "ABCDEFGHJK"},         {"黑", "ABCDEFGHJKLMNPR"}, {"苏", "ABCDEFGHJKLMNU"},
    {"浙", "ABCDEFGHJKL"},        {"皖", "ABCDEFGHJKLMNPQRS"}, {"闽", "ABCDEFGHJK"},
    {"赣", "ABCDEFGHJKLM"},       {"鲁", "ABCDEFGHJKLMNPQRSUVY"}, {"豫", "ABCDEFGHJKLMNPQRSU"},
    {"鄂", "ABCDEFGHJKLMNPQRS"},  {"湘", "ABCDEFGHJKLMNU"}, {"桂", "ABCDEFGHJKLMNPR"},
    {"琼", "ABCDEF"},             {"川", "ABCDEFGHJKLMQRSTUVWXYZ"}, {"贵", "ABCDEFGHJ"},
    {"云", "ABCDEFGHJKLMNPQRS"},  {"藏", "ABCDEFGHJ"},      {"陕", "ABCDEFGHJKUV"},
    {"甘", "ABCDEFGHJKLMNP"},     {"青", "ABCDEFGH"},       {"宁", "ABCDE"},
    {"新", "ABCDEFGHJKLMNPQR"},
}};

}  // namespace

bool issuesOfficeLetter(std::string_view province, std::string_view letter) {
  if (letter.size() != 1 || kEveryLetter.find(letter) == std::string_view::npos) return true;
  for (const ProvinceOffices& entry : kOffices)
    if (entry.province == province) return entry.letters.find(letter) != std::string_view::npos;
  return true;
}

bool hasIssuedOfficeLetter(std::string_view utf8) {
  const auto characters = splitCharacters(utf8);
  if (characters.size() < 2 || !isProvince(characters[0])) return true;
  return issuesOfficeLetter(characters[0], characters[1]);
}

}  // namespace dataset
