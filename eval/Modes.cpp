#include "eval/Modes.h"

#include <string>

#include "common/Exception.h"

namespace eval {

const RecognitionMode& modeByNumber(int number) {
  if (number < 1 || number > 10)
    throw common::Exception("mode " + std::to_string(number) +
                            " does not exist: give a number from 1 to 10");
  return ModeOfButton(number);
}

}  // namespace eval
