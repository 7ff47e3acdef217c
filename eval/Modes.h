// The ten recognition modes of the window's radio buttons: the engine call
// each one makes and the mask its folder is listed with.
#pragma once

#include <cstdint>
#include <string>

namespace eval {

enum class EngineCall { GetPlateCarInfo, VTGetPlate, RunPlate, None };

struct Mode {
  int number;        // 1 to 10, as RadioButton1 to RadioButton10
  const char* mask;  // "*.*", "*.jpg" ...
  EngineCall call;
  int32_t code;      // the mode code of Delphi_GetPlateCarInfo, else 0
};

// Throws platform::Exception for a number outside 1 to 10.
const Mode& modeByNumber(int number);

// The four settings that Delphi_VTGetPlate receives, in their order.
inline constexpr int32_t kHighResSettings[4] = {918, 1100, 1600, 1330};

// Whether a file name (GBK) matches a mode's mask: "*.*" takes every name,
// "*.ext" the names ending in ".ext", ASCII letters without regard to case.
bool matchesMask(const std::string& name, const std::string& mask);

}  // namespace eval
