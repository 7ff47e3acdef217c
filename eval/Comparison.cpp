/*
 * Pairs every engine with each later one and walks their results index by index, so both runs must
 * list the same images in the same order; the reads only one of the two got right then go into the
 * test.
 */
#include "eval/Comparison.h"

#include <algorithm>
#include <cmath>

namespace eval {

double mcNemarExact(int b, int c) {
  int n = b + c, k = std::min(b, c);
  if (n == 0) return 1;
  // P(X <= k) for X ~ Binomial(n, 1/2), doubled; in logs for large n.
  double tail = 0;
  // For b = 1 and c = 5, n is 6 and k is 1: the tail is (1 + 6) / 64, and doubled it gives
  // 0.21875.
  for (int i = 0; i <= k; ++i)
    tail += std::exp(std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) -
                     n * std::log(2.0));
  // Equal counts take in the middle term twice: b = c = 1 gives 2 * 0.75 = 1.5, hence the cap.
  return std::min(1.0, 2 * tail);
}

std::vector<Comparison> compareEngines(const std::vector<EngineRun>& runs) {
  std::vector<Comparison> comparisons;
  for (size_t a = 0; a < runs.size(); ++a)
    for (size_t b = a + 1; b < runs.size(); ++b) {
      Comparison c{a, b};
      const auto& first = runs[a].images;
      const auto& second = runs[b].images;
      for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
        if (first[i].text != second[i].text) c.differing.push_back(i);
        bool x = first[i].score.exact.value_or(false), y = second[i].score.exact.value_or(false);
        // An image without a score may still be listed as differing, but stays out of the
        // discordant pairs.
        if (!first[i].scored()) continue;
        c.firstOnly += x && !y;
        c.secondOnly += y && !x;
      }
      c.pValue = mcNemarExact(c.firstOnly, c.secondOnly);
      comparisons.push_back(std::move(c));
    }
  return comparisons;
}

}  // namespace eval
