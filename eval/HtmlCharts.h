// Small charts drawn as inline SVG, so that a report needs no script.
#pragma once

#include <string>
#include <vector>

#include "eval/Analysis.h"

namespace eval {

// Bars of the call times; colour is a CSS colour.
std::string histogramSvg(const Histogram& histogram, const std::string& colour);

// The exact share (0 to 100 %) against the number of answered images kept
// when only those of a confidence or more are taken.
std::string confidenceCurveSvg(const std::vector<CurvePoint>& curve, const std::string& colour);

}  // namespace eval
