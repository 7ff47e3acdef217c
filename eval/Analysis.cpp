#include "eval/Analysis.h"

#include <algorithm>
#include <cmath>

#include "eval/Text.h"

namespace eval {
namespace {

// The labelled plate the read is scored against.
std::u32string scoredPlate(const ImageResult& image, const std::u32string& read) {
  std::vector<dataset::Plate> shown = platesShown(image.truth);
  return toChars(matchedPlate(shown, read, rectFromCells(image.cells)).text);
}

}  // namespace

std::optional<std::string> failureClass(const ImageResult& image) {
  if (!image.scored() || image.score.exact.value_or(false)) return std::nullopt;
  if (!image.answered()) return "not answered";
  if (image.score.located && !*image.score.located) return "elsewhere";
  std::u32string read = toChars(image.text);
  std::u32string plate = scoredPlate(image, read);
  if (read.size() == plate.size() && !read.empty() && read[0] != plate[0] &&
      read.substr(1) == plate.substr(1))
    return "province";
  return editDistance(read, plate) <= 1 ? "one character" : "more";
}

std::map<std::string, Summary> summaryByColour(const std::vector<ImageResult>& images) {
  std::map<std::string, std::vector<ImageResult>> byColour;
  for (const ImageResult& image : images)
    if (!image.truth.empty()) byColour[image.truth.front().colour].push_back(image);
  std::map<std::string, Summary> summaries;
  for (const auto& [colour, those] : byColour) summaries[colour] = summarise(those);
  return summaries;
}

std::vector<Confusion> confusions(const std::vector<ImageResult>& images, size_t limit) {
  std::map<std::pair<char32_t, char32_t>, int> counts;
  for (const ImageResult& image : images) {
    if (!image.scored() || !image.answered()) continue;
    std::u32string read = toChars(image.text);
    std::u32string plate = scoredPlate(image, read);
    if (read.size() != plate.size()) continue;
    for (size_t i = 0; i < read.size(); ++i)
      if (read[i] != plate[i]) ++counts[{plate[i], read[i]}];
  }
  std::vector<Confusion> list;
  for (const auto& [pair, count] : counts)
    list.push_back({fromChars({pair.first}), fromChars({pair.second}), count});
  std::stable_sort(list.begin(), list.end(),
                   [](const Confusion& a, const Confusion& b) { return a.count > b.count; });
  if (list.size() > limit) list.resize(limit);
  return list;
}

Histogram latencyHistogram(const std::vector<ImageResult>& images, size_t bins) {
  std::vector<double> times;
  for (const ImageResult& image : images)
    if (image.ms && !image.cold) times.push_back(*image.ms);
  Histogram h;
  h.counts.assign(bins, 0);
  if (times.empty()) return h;
  double top = *std::max_element(times.begin(), times.end());
  // A round bin width: 1, 2 or 5 times a power of ten.
  double raw = std::max(top / static_cast<double>(bins), 1e-3);
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double step : {1.0, 2.0, 5.0, 10.0})
    if (step * power >= raw) {
      h.binMs = step * power;
      break;
    }
  for (double t : times)
    ++h.counts[std::min(bins - 1, static_cast<size_t>(t / h.binMs))];
  return h;
}

std::vector<CurvePoint> accuracyByConfidence(const std::vector<ImageResult>& images) {
  std::map<int32_t, std::pair<int, int>, std::greater<>> byConfidence;  // exact, answered
  for (const ImageResult& image : images) {
    if (!image.scored() || !image.answered()) continue;
    auto& [exact, answered] = byConfidence[image.confidence];
    exact += image.score.exact.value_or(false);
    ++answered;
  }
  std::vector<CurvePoint> curve;
  int exact = 0, answered = 0;
  for (const auto& [confidence, counts] : byConfidence) {
    exact += counts.first;
    answered += counts.second;
    curve.push_back({confidence, static_cast<double>(exact) / answered, answered});
  }
  return curve;
}

}  // namespace eval
