// The recognition modes as the evaluator takes them: the window's table of
// modes, checked by number.
#pragma once

#include <cstdint>

#include "ui/RecognitionMode.h"

namespace eval {

// Throws platform::Exception for a number outside 1 to 10.
const RecognitionMode& modeByNumber(int number);

// The four settings that Delphi_VTGetPlate receives, in their order.
inline constexpr int32_t kHighResSettings[4] = {918, 1100, 1600, 1330};

}  // namespace eval
