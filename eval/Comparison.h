// Two engines side by side: the images where their texts differ, and
// McNemar's exact test on their exact reads.
#pragma once

#include <string>
#include <vector>

#include "eval/Results.h"

namespace eval {

struct Comparison {
  size_t first = 0, second = 0;     // engine indexes
  int firstOnly = 0, secondOnly = 0;  // scored images only one of them read exactly
  double pValue = 1;                // two-sided, exact binomial on those discordant pairs
  std::vector<size_t> differing;    // image indexes where the texts differ
};

// Two-sided exact McNemar p-value for b and c discordant pairs.
double mcNemarExact(int b, int c);

// One comparison per pair of engines, in order.
std::vector<Comparison> compareEngines(const std::vector<EngineRun>& runs);

}  // namespace eval
