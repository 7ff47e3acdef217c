#include "dataset/PlateKind.h"

#include "dataset/IssuingOffices.h"
#include "dataset/PlateAlphabet.h"

#include <array>
#include <utility>

namespace dataset {
namespace {

// Plate serials use every letter but I and O, which look like 1 and 0.
const CharacterChoices& letters() {
  static const CharacterChoices set = splitCharacters("ABCDEFGHJKLMNPQRSTUVWXYZ");
  return set;
}

const CharacterChoices& digits() {
  static const CharacterChoices set = splitCharacters("0123456789");
  return set;
}

const CharacterChoices& lettersAndDigits() {
  static const CharacterChoices set = [] {
    CharacterChoices both = digits();
    both.insert(both.end(), letters().begin(), letters().end());
    return both;
  }();
  return set;
}

CharacterChoices only(std::string_view characters) { return splitCharacters(characters); }

// A province, its office letter, then `serial`.
PlateFormat provinceAndLetterThen(std::vector<CharacterChoices> serial) {
  PlateFormat format = {provinceLabels(), letters()};
  for (auto& choices : serial) format.push_back(std::move(choices));
  return format;
}

std::vector<CharacterChoices> repeated(const CharacterChoices& choices, int count) {
  return std::vector<CharacterChoices>(static_cast<std::size_t>(count), choices);
}

std::vector<CharacterChoices> joined(std::vector<CharacterChoices> first,
                                     const std::vector<CharacterChoices>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

std::vector<PlateFormat> makeFormats(PlateKind kind) {
  const auto& ld = lettersAndDigits();
  switch (kind) {
    case PlateKind::Blue:
    case PlateKind::YellowMotorcycle:
    case PlateKind::YellowLowSpeed:
      return {provinceAndLetterThen(repeated(ld, 5))};
    case PlateKind::YellowSingleRow:
      return {provinceAndLetterThen(repeated(ld, 5)),
              provinceAndLetterThen(joined(repeated(ld, 4), {only("学")}))};
    case PlateKind::YellowDoubleRow:
      return {provinceAndLetterThen(repeated(ld, 5)),
              provinceAndLetterThen(joined(repeated(ld, 4), {only("挂")})),
              provinceAndLetterThen(joined(repeated(ld, 4), {only("学")}))};
    case PlateKind::GreenSmall:
      // D (battery) or F (other new energy), a letter or digit, four digits.
      return {provinceAndLetterThen(joined({only("DF"), ld}, repeated(digits(), 4)))};
    case PlateKind::GreenLarge:
      // Five digits, then D or F.
      return {provinceAndLetterThen(joined(repeated(digits(), 5), {only("DF")}))};
    case PlateKind::WhitePolice:
      return {provinceAndLetterThen(joined(repeated(ld, 4), {only("警")}))};
    case PlateKind::WhiteArmedPolice:
    case PlateKind::WhiteArmedPoliceDoubleRow:
      return {joined({only("W"), only("J"), provinceLabels()}, repeated(ld, 5))};
    case PlateKind::BlackHongKongMacau:
      // Registered in Guangdong under office letter Z.
      return {joined({only("粤"), only("Z")}, joined(repeated(ld, 4), {only("港澳")}))};
    case PlateKind::BlackEmbassy:
      // 使, the embassy's three-digit number, the car's three digits.
      return {joined({only("使")}, repeated(digits(), 6))};
    case PlateKind::BlackConsulate:
      return {provinceAndLetterThen(joined(repeated(digits(), 4), {only("领")}))};
    case PlateKind::BlackCivilAviation:
      return {joined({only("民"), only("航")}, repeated(ld, 5))};
  }
  return {};
}

bool contains(const CharacterChoices& choices, const std::string& character) {
  for (const auto& c : choices)
    if (c == character) return true;
  return false;
}

bool fits(const PlateFormat& format, const std::vector<std::string>& characters) {
  if (characters.size() != format.size()) return false;
  for (std::size_t i = 0; i < format.size(); ++i)
    if (!contains(format[i], characters[i])) return false;
  return true;
}

struct KindEntry {
  PlateKind kind;
  std::string_view name;
};

constexpr std::array<KindEntry, 14> kKinds = {{
    {PlateKind::Blue, "blue"},
    {PlateKind::YellowSingleRow, "yellow"},
    {PlateKind::YellowDoubleRow, "yellow-double-row"},
    {PlateKind::GreenSmall, "green-small"},
    {PlateKind::GreenLarge, "green-large"},
    {PlateKind::WhitePolice, "police"},
    {PlateKind::WhiteArmedPolice, "armed-police"},
    {PlateKind::BlackHongKongMacau, "hong-kong-macau"},
    {PlateKind::BlackEmbassy, "embassy"},
    {PlateKind::BlackConsulate, "consulate"},
    {PlateKind::BlackCivilAviation, "civil-aviation"},
    {PlateKind::YellowMotorcycle, "motorcycle"},
    {PlateKind::YellowLowSpeed, "low-speed"},
    {PlateKind::WhiteArmedPoliceDoubleRow, "armed-police-double-row"},
}};

std::size_t pick(std::size_t count, std::mt19937& random) {
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

}  // namespace

const std::vector<PlateKind>& allPlateKinds() {
  static const std::vector<PlateKind> kinds = [] {
    std::vector<PlateKind> all;
    for (const auto& entry : kKinds) all.push_back(entry.kind);
    return all;
  }();
  return kinds;
}

std::string_view kindName(PlateKind kind) {
  for (const auto& entry : kKinds)
    if (entry.kind == kind) return entry.name;
  return {};
}

std::optional<PlateKind> kindNamed(std::string_view name) {
  for (const auto& entry : kKinds)
    if (entry.name == name) return entry.kind;
  return std::nullopt;
}

const std::vector<PlateFormat>& formatsOf(PlateKind kind) {
  static const auto table = [] {
    std::array<std::vector<PlateFormat>, kKinds.size()> formats;
    for (std::size_t i = 0; i < kKinds.size(); ++i) formats[i] = makeFormats(kKinds[i].kind);
    return formats;
  }();
  for (std::size_t i = 0; i < kKinds.size(); ++i)
    if (kKinds[i].kind == kind) return table[i];
  static const std::vector<PlateFormat> none;
  return none;
}

bool isValidPlateText(PlateKind kind, std::string_view utf8) {
  const auto characters = splitCharacters(utf8);
  for (const PlateFormat& format : formatsOf(kind))
    if (fits(format, characters)) return true;
  return false;
}

std::optional<PlateKind> kindOfText(std::string_view utf8) {
  for (const PlateKind kind : allPlateKinds())
    if (isValidPlateText(kind, utf8)) return kind;
  return std::nullopt;
}

std::string randomPlateText(PlateKind kind, std::mt19937& random) {
  const auto& formats = formatsOf(kind);
  const PlateFormat& format = formats[pick(formats.size(), random)];
  std::vector<std::string> drawn;
  for (const CharacterChoices& choices : format) {
    // The office letter after a province is one that the province issues.
    CharacterChoices issued;
    if (drawn.size() == 1 && isProvince(drawn[0]))
      for (const auto& letter : choices)
        if (issuesOfficeLetter(drawn[0], letter)) issued.push_back(letter);
    const CharacterChoices& from = issued.empty() ? choices : issued;
    drawn.push_back(from[pick(from.size(), random)]);
  }
  std::string text;
  for (const auto& character : drawn) text += character;
  return text;
}

}  // namespace dataset
