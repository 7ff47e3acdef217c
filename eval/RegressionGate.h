// A regression gate against an earlier JSON report: an engine whose exact,
// within-one or located share of the scored images falls by more than the
// allowed points, or whose false answers on plate-free pictures rise by
// more, fails the gate. Engines are matched by label; one that the baseline
// does not have fails the gate. Located is compared only where it applies
// in both.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "eval/Results.h"

namespace eval {

// The one-line reason (GBK) for the first figure that moved too far, or
// none. Throws common::Exception when the baseline cannot be read.
std::optional<std::string> regression(const std::vector<EngineRun>& runs,
                                      const std::string& baselineDiskPath, double maxDropPoints);

}  // namespace eval
