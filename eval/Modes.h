// The recognition modes as the evaluator takes them: the window's table of
// modes, checked by number, and the mask test the folder is listed with.
#pragma once

#include <cstdint>
#include <string>

#include "ui/RecognitionMode.h"

namespace eval {

// Throws platform::Exception for a number outside 1 to 10.
const RecognitionMode& modeByNumber(int number);

// The four settings that Delphi_VTGetPlate receives, in their order.
inline constexpr int32_t kHighResSettings[4] = {918, 1100, 1600, 1330};

// Whether a file name (GBK) matches a mode's mask: "*.*" takes every name,
// "*.ext" the names ending in ".ext", ASCII letters without regard to case.
bool matchesMask(const std::string& name, const std::string& mask);

}  // namespace eval
