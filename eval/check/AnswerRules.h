// What an engine's answer must look like: the rules each recognition call is
// held to, applied to the guarded memory the call was given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/EngineLimits.h"

namespace eval::check {

// Bytes of a known pattern on both sides of the result buffer.
inline constexpr std::size_t kGuardBytes = 64;
inline constexpr unsigned char kGuardByte = 0xA5;
inline constexpr uint16_t kGuardCell = 0xA5A5;

// The result buffer with its guards: kGuardBytes, the 500 bytes, kGuardBytes.
using GuardedResult = std::array<unsigned char, kGuardBytes + engine::kResultBufferSize + kGuardBytes>;
// The four cells, each between guard cells: guard, top, guard, left, guard,
// bottom, guard, right, guard.
using GuardedCells = std::array<uint16_t, 9>;
inline constexpr std::size_t kTop = 1, kLeft = 3, kBottom = 5, kRight = 7;

GuardedResult freshResult();  // guards set, the buffer zeroed
GuardedCells freshCells();    // guards set, the cells zeroed

// The first rule the result breaks: guards changed, no NUL within the 500
// bytes, text that is not GBK, or a text that does not begin with one
// two-byte character once blanks and control bytes are trimmed.
std::optional<std::string> resultProblem(const GuardedResult& result);
// The text written, up to its NUL (or the whole buffer without one).
std::string resultText(const GuardedResult& result);
// A text that is empty once blanks and control bytes are trimmed: no plate.
bool noPlate(const std::string& text);

// A guard cell that changed: the engine wrote more than 16 bits somewhere.
std::optional<std::string> cellsProblem(const GuardedCells& cells);
// A rectangle that is not top <= bottom, left <= right, or lies outside a
// picture of the given size (0 for an unknown size).
std::optional<std::string> rectangleProblem(const GuardedCells& cells, int width, int height);

}  // namespace eval::check
