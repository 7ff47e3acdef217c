// How one engine answer on one image is scored against its labelled plates.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dataset/LabelsFile.h"

namespace eval {

// The engine's rectangle cells in their order: top, left, bottom, right.
using PlateCells = std::array<uint16_t, 4>;

struct Score {
  // Empty where it does not apply: all four on an unscored or plate-free
  // image, located where no labelled plate has a rectangle.
  std::optional<bool> located, exact, withinOne, chineseCorrect;
  // On a plate-free image only: the engine read a text there.
  std::optional<bool> falseAnswer;
};

// The plates of truth that are labelled with a text; rows with an empty
// plate only say that a picture shows none.
std::vector<dataset::Plate> platesShown(const std::vector<dataset::Plate>& truth);

// Intersection over union; 0 when either rectangle is empty.
double intersectionOverUnion(const dataset::Rect& a, const dataset::Rect& b);

dataset::Rect rectFromCells(const PlateCells& cells);

// The plate of shown (not empty) that a read is scored against: the one its
// rectangle overlaps most, else the one nearest to the text.
const dataset::Plate& matchedPlate(const std::vector<dataset::Plate>& shown,
                                   const std::u32string& read, const dataset::Rect& found);

// text is the engine's trimmed GBK text; an empty one is no answer and its
// rectangle is not read.
Score scoreAnswer(const std::vector<dataset::Plate>& truth, const std::string& text,
                  const PlateCells& cells);

}  // namespace eval
