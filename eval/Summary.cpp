/*
 * Totals one list of results in a single pass, then derives the time figures from the calls it
 * collected. An image not run adds to two counts and nothing else; the others add their crashes,
 * memory and times whatever their labels, and after that count as plate-free, scored or neither.
 */
#include "eval/Results.h"

#include <algorithm>
#include <cmath>

namespace eval {
namespace {

// Needs a sorted list that is not empty. Of 1, 2, 3 and 10 it gives 2.5.
double median(const std::vector<double>& sorted) {
  size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

// Nearest rank.
double percentile95(const std::vector<double>& sorted) {
  // For 10 times the rank is 9.5 rounded up, so the slowest one is taken; for 30 it is the 29th.
  auto rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(sorted.size())));
  return sorted[std::max<size_t>(rank, 1) - 1];
}

}  // namespace

Summary summarise(const std::vector<ImageResult>& images) {
  Summary s;
  std::vector<double> times, cold;
  for (const ImageResult& image : images) {
    ++s.images;
    if (image.notRun) {
      ++s.notRun;
      continue;
    }
    s.crashed += image.crashed;
    s.timedOut += image.timedOut;
    s.restarts += image.workerEnded;
    s.peakRssMb = std::max(s.peakRssMb, image.peakRssMb);
    if (image.ms) (image.cold ? cold : times).push_back(*image.ms);
    if (image.plateFree()) {
      ++s.plateFree;
      // A call that crashed, timed out or failed otherwise (a spoiled
      // reply, a bitmap the reader refused) gave no text, but is not clean.
      if (image.answered())
        ++s.falseAnswers;
      else if (!image.crashed && !image.timedOut && !image.error)
        ++s.clean;
    }
    if (!image.scored()) continue;
    ++s.scored;
    s.answered += image.answered();
    // Counts a located of false too: having a value at all means that the figure applies.
    s.locatable += image.score.located.has_value();
    s.located += image.score.located.value_or(false);
    s.exact += image.score.exact.value_or(false);
    s.withinOne += image.score.withinOne.value_or(false);
    s.chineseCorrect += image.score.chineseCorrect.value_or(false);
  }
  if (!times.empty()) {
    std::sort(times.begin(), times.end());
    s.medianMs = median(times);
    s.p95Ms = percentile95(times);
  }
  s.coldCalls = static_cast<int>(cold.size());
  if (!cold.empty()) {
    std::sort(cold.begin(), cold.end());
    s.coldMs = median(cold);
  }
  return s;
}

}  // namespace eval
