// The characters plates are made of. Texts are UTF-8 here; the engine turns
// them into GBK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dataset {

// The province characters.
const std::vector<std::string>& provinceLabels();

bool isProvince(std::string_view label);

// Every character of every kind of plate (PlateKind.h), as the reader's
// classes after the CTC blank: the provinces, digits, letters without I and
// O, then 学 警 挂 港 澳 使 领. reader-alphabet.txt lists them in this order.
const std::vector<std::string>& readerLabels();

// Splits a UTF-8 plate text into its characters.
std::vector<std::string> splitCharacters(std::string_view utf8);

}  // namespace dataset
