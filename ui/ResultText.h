// The texts that show a run's outcome: the result line of Panel4 and the
// coordinates line of Panel6.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Top, left, bottom, right.
using PlateRect = std::array<uint16_t, 4>;

struct ResultTexts {
  std::string resultLine;
  std::string coordinatesLine;
};

// The texts for the plate text in a result buffer of `size` bytes, read no
// further than its first NUL or its end; none when the text is blank.
std::optional<ResultTexts> MakeResultTexts(const char* resultBuffer, std::size_t size,
                                           const PlateRect& rect, uint32_t elapsedMs,
                                           int32_t confidence);
