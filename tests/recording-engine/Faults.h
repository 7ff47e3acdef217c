// Faults the recording engine makes when RECORDING_ENGINE_FAULT names one,
// so that the engine check can be shown failing on each. Without it the
// engine answers only as the running test scripts it.
//
//   refuse-init    Delphi_InitGetPlate returns -1
//   crash, hang    a recognition call aborts, or never returns
//   unterminated   500 bytes of text and no NUL
//   overflow       a text, and bytes written past the 500-byte buffer
//   ascii-start    a text that does not begin with a two-byte character
//   not-gbk        a text with a byte that is not GBK
//   wide-cell      32 bits written through the top cell
//   inside-out     a rectangle with its top below its bottom
//   outside        a rectangle far right of any picture
//   varying        a different text at every call
//   keeps-address  the result buffer kept, and written at the next call
//   memory         400 MB taken and touched at the first recognition call
//   crash-free     Delphi_FreeGetPlate aborts
#pragma once

#include <cstdint>
#include <optional>

namespace recording {

// At Delphi_InitGetPlate: the status to return in place of the usual one.
std::optional<int32_t> initFault();
// At the end of each recognition call, over what the call wrote.
void recognitionFault(char* result, uint16_t* top, uint16_t* left, uint16_t* bottom,
                      uint16_t* right);
void freeFault();

}  // namespace recording
