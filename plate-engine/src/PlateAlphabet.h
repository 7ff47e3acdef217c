// The characters a plate is made of, as the classes of the two character
// classifiers. Labels are UTF-8 here; the engine turns them into GBK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plate {

// One character as a reader read it.
struct CharacterGuess {
  std::string label;  // UTF-8
  double probability = 0;
};

// A character whose contrast (contrasts[i], guesses[i]'s) is below `share`
// of the median character's holds no readable character, whatever it was
// read as: its probability becomes 0.
void blankLowContrast(std::vector<CharacterGuess>& guesses, const std::vector<double>& contrasts,
                      double share);

// The province characters, in class order of the province classifier.
const std::vector<std::string>& provinceLabels();

bool isProvince(std::string_view label);

// Digits, letters without I and O, then the Chinese characters that can end
// a plate; in class order of the character classifier.
const std::vector<std::string>& characterLabels();

// Every character of every kind of plate (PlateKind), as the sequence
// reader's classes after the CTC blank: the province characters, the
// character classifier's labels, then the characters only the other kinds
// use (警 挂 港 澳 使 领). Appended, so that the two classifiers' class order
// above, which their models depend on, stays as it is.
const std::vector<std::string>& readerLabels();

// What may stand at a position of a plate.
// The last character of a yellow plate may also be a Chinese character
// (学 of a learner's car); on other plates it is a letter or digit.
enum class Slot { Province, Letter, LetterOrDigit, LastOfYellowPlate };

bool isAllowed(Slot slot, std::string_view label);

// Splits a UTF-8 plate text into its characters.
std::vector<std::string> splitCharacters(std::string_view utf8);

}  // namespace plate
