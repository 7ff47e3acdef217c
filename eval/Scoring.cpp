/*
 * Scores one engine answer against the plates labelled on its picture. scoreAnswer drops the rows
 * without a text, then goes one of three ways: no plate shown, no answer given, or a comparison
 * with the one plate that matchedPlate picks. Flags that do not apply stay empty, which is
 * different from false.
 */
#include "eval/Scoring.h"

#include <algorithm>

#include "eval/Text.h"

namespace eval {
namespace {

// Crossed edges count as an empty rectangle; intersectionOverUnion relies on this when its two
// rectangles do not meet.
double area(const dataset::Rect& r) {
  return r.right > r.left && r.bottom > r.top
             ? static_cast<double>(r.right - r.left) * (r.bottom - r.top)
             : 0.0;
}

bool overlapsAnyByHalf(const std::vector<dataset::Plate>& truth, const dataset::Rect& found) {
  return std::any_of(truth.begin(), truth.end(), [&](const dataset::Plate& p) {
    return p.rect && intersectionOverUnion(found, *p.rect) >= 0.5;
  });
}

}  // namespace

const dataset::Plate& matchedPlate(const std::vector<dataset::Plate>& truth,
                                   const std::u32string& text, const dataset::Rect& found) {
  const dataset::Plate* best = nullptr;
  double bestOverlap = 0.0;
  for (const dataset::Plate& plate : truth) {
    double overlap = plate.rect ? intersectionOverUnion(found, *plate.rect) : 0.0;
    // Strictly greater, starting from 0: a plate that is not touched is never chosen here, and the
    // first of equals stays.
    if (overlap > bestOverlap) bestOverlap = overlap, best = &plate;
  }
  if (best) return *best;
  auto distance = [&](const dataset::Plate& p) { return editDistance(text, toChars(p.text)); };
  // Needs a non-empty truth, as there is no element to return otherwise. The result refers into
  // truth and lives no longer than it.
  return *std::min_element(
      truth.begin(), truth.end(),
      [&](const dataset::Plate& a, const dataset::Plate& b) { return distance(a) < distance(b); });
}

double intersectionOverUnion(const dataset::Rect& a, const dataset::Rect& b) {
  dataset::Rect both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  double common = area(both);
  // Two 10 by 10 rectangles shifted by 5 along one side share 50 of 150, which is 0.33 and below
  // the half that located asks for.
  double all = area(a) + area(b) - common;
  return all > 0.0 ? common / all : 0.0;
}

dataset::Rect rectFromCells(const PlateCells& cells) {
  return dataset::Rect{cells[1], cells[0], cells[3], cells[2]};
}

std::vector<dataset::Plate> platesShown(const std::vector<dataset::Plate>& truth) {
  std::vector<dataset::Plate> shown;
  for (const dataset::Plate& plate : truth)
    if (!plate.text.empty()) shown.push_back(plate);
  return shown;
}

Score scoreAnswer(const std::vector<dataset::Plate>& labelled, const std::string& text,
                  const PlateCells& cells) {
  Score score;
  if (labelled.empty()) return score;
  std::vector<dataset::Plate> truth = platesShown(labelled);
  if (truth.empty()) {
    score.falseAnswer = !text.empty();
    return score;
  }
  bool anyRect =
      std::any_of(truth.begin(), truth.end(), [](const dataset::Plate& p) { return p.rect; });
  if (text.empty()) {
    if (anyRect) score.located = false;
    score.exact = score.withinOne = score.chineseCorrect = false;
    return score;
  }
  dataset::Rect found = rectFromCells(cells);
  // A half overlap with any shown plate is enough, even if the text is then scored against another
  // one.
  if (anyRect) score.located = overlapsAnyByHalf(truth, found);
  std::u32string read = toChars(text);
  std::u32string plate = toChars(matchedPlate(truth, read, found).text);
  score.exact = read == plate;
  score.withinOne = editDistance(read, plate) <= 1;
  // The province is the plate's first Chinese character: the first of most
  // plates, the third of an armed police plate's (WJ粤12345).
  const auto province =
      std::find_if(plate.begin(), plate.end(), [](char32_t c) { return c > 0x7F; });
  const std::size_t at =
      province == plate.end() ? 0 : static_cast<std::size_t>(province - plate.begin());
  // The same position is compared in both texts: for WJ粤12345 that is index 2, so a read of
  // J粤12345 has a 1 there and fails.
  score.chineseCorrect = at < plate.size() && at < read.size() && read[at] == plate[at];
  return score;
}

}  // namespace eval
