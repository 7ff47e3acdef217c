// A regression gate against an earlier JSON report: an engine whose exact,
// within-one or located share of the scored images falls by more than the
// allowed points, or whose false answers on plate-free pictures rise by
// more, fails the gate. Engines are matched by label; one that the baseline
// does not have fails the gate. Located is compared only where it applies
// in both.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "eval/Results.h"

namespace eval {

// The counts of one engine in the baseline's summary.
struct BaselineCounts {
  double scored = 0, exact = 0, withinOne = 0, plateFree = 0, falseAnswers = 0;
  std::optional<double> located;  // none: it did not apply
};

// An earlier report's counts by engine label (UTF-8), read before the run,
// so that the run's own reports may replace the file.
using Baseline = std::map<std::string, BaselineCounts>;

// Throws common::Exception naming the file when it cannot be read or is no
// report of platebench-eval.
Baseline readBaseline(const std::string& diskPath);

// The one-line reason (GBK) for the first figure that moved too far, or
// none.
std::optional<std::string> regression(const std::vector<EngineRun>& runs,
                                      const Baseline& baseline, double maxDropPoints);

}  // namespace eval
