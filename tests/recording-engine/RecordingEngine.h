// A test engine with the five engine functions: it records every call with
// its arguments and answers as the running test scripts it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace recording {

struct Call {
  std::string function;           // "Delphi_RunPlate" ...
  std::string text;               // the prefix or the path, as bytes
  std::vector<int32_t> numbers;   // integer arguments in their order
  std::string resultAtEntry;      // the result buffer's text when called
  bool resultGiven = false;
  std::array<uint16_t, 4> rectAtEntry{};  // top, left, bottom, right
  bool rectGiven = false;         // four distinct, non-null addresses
  std::vector<unsigned char> pixels;  // a copy of the pixel buffer
};

struct Answer {
  std::string text;                 // written into the result buffer
  bool terminate = true;            // write the NUL after the text
  std::optional<uint16_t> top, left, bottom, right;  // cells to write
  int32_t returnValue = 0;
  std::function<void()> during;     // runs inside the call (a tick, a throw)
};

void reset();
void answerWith(Answer answer);  // for every recognition call from now on
const std::vector<Call>& calls();
std::vector<std::string> functionsCalled();

}  // namespace recording
