#include "eval/Modes.h"

#include <array>

#include "platform/Exception.h"

namespace eval {
namespace {

constexpr std::array<Mode, 10> kModes = {{
    {1, "*.*", EngineCall::GetPlateCarInfo, 108},
    {2, "*.JPG", EngineCall::GetPlateCarInfo, 11},
    {3, "*.bmp", EngineCall::RunPlate, 0},
    {4, "*.*", EngineCall::GetPlateCarInfo, 4},
    {5, "*.jpg", EngineCall::GetPlateCarInfo, 5},
    {6, "*.jpg", EngineCall::GetPlateCarInfo, 107},
    {7, "*.png", EngineCall::GetPlateCarInfo, 12},
    {8, "*.bmp", EngineCall::None, 0},
    {9, "*.jpg", EngineCall::GetPlateCarInfo, 100},
    {10, "*.jpg", EngineCall::VTGetPlate, 0},
}};

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const Mode& modeByNumber(int number) {
  if (number < 1 || number > 10)
    throw platform::Exception("mode " + std::to_string(number) +
                              " does not exist: give a number from 1 to 10");
  return kModes[static_cast<size_t>(number - 1)];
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
