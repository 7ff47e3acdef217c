#include "eval/Modes.h"

#include "platform/Exception.h"

namespace eval {
namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const RecognitionMode& modeByNumber(int number) {
  if (number < 1 || number > 10)
    throw platform::Exception("mode " + std::to_string(number) +
                              " does not exist: give a number from 1 to 10");
  return ModeOfButton(number);
}

bool matchesMask(const std::string& name, const std::string& mask) {
  if (mask == "*.*") return true;
  std::string suffix = mask.substr(1);  // ".ext"
  if (name.size() < suffix.size()) return false;
  std::string tail = name.substr(name.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i)
    if (asciiLower(tail[i]) != asciiLower(suffix[i])) return false;
  return true;
}

}  // namespace eval
