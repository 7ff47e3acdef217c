// The recognition modes as the evaluator takes them: the window's table of
// modes, checked by number.
#pragma once

#include "recognition/RecognitionMode.h"

namespace eval {

// Throws common::Exception for a number outside 1 to 10.
const RecognitionMode& modeByNumber(int number);

}  // namespace eval
