// The kinds of Chinese plate, each with the characters that may stand at
// each of its positions. Texts are UTF-8, in reading order (a double-row
// plate's upper row first).
#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace dataset {

enum class PlateKind {
  Blue,                // small car: 粤B12345
  YellowSingleRow,     // large vehicle, front: 粤B12345, driving school 渝B3587学
  YellowDoubleRow,     // large vehicle, rear, and trailers: 粤A12345, 粤A1234挂
  GreenSmall,          // new energy, small car: 粤BD12345 (D or F third)
  GreenLarge,          // new energy, large vehicle: 粤B12345D (D or F last)
  WhitePolice,         // 粤B1234警
  WhiteArmedPolice,    // WJ粤12345
  BlackHongKongMacau,  // 粤Z1234港, 粤Z1234澳
  BlackEmbassy,        // 使014578
  BlackConsulate,      // 沪A1234领
  BlackCivilAviation,  // airport vehicles: 民航A1234
  YellowMotorcycle,    // motorcycle, double row, 220 x 140: 粤A12345
  YellowLowSpeed,      // low-speed and agricultural vehicles, double row: 粤A12345
  WhiteArmedPoliceDoubleRow,  // armed police, rear: WJ粤 above 12345
};

const std::vector<PlateKind>& allPlateKinds();

// A short name without spaces (for file names and lists): "blue",
// "yellow-double-row", ...
std::string_view kindName(PlateKind kind);
std::optional<PlateKind> kindNamed(std::string_view name);

// One way a kind's text may be written: for each position, the characters
// allowed there.
using CharacterChoices = std::vector<std::string>;
using PlateFormat = std::vector<CharacterChoices>;

// Every format of the kind (a driving-school yellow plate ends in 学, an
// ordinary one in a letter or digit, ...).
const std::vector<PlateFormat>& formatsOf(PlateKind kind);

// True when the text, split into characters, fits one of the kind's formats.
bool isValidPlateText(PlateKind kind, std::string_view utf8);

// The first kind, in the order of allPlateKinds, whose formats the text
// fits; none when it is no plate's text. Blue, yellow, motorcycle and
// low-speed plates share their format, so such a text is taken as blue; an
// armed police rear plate's text is taken as the front plate's.
std::optional<PlateKind> kindOfText(std::string_view utf8);

// A text of the kind, drawn at random from one of its formats.
std::string randomPlateText(PlateKind kind, std::mt19937& random);

}  // namespace dataset
