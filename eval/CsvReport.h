// The run as CSV, one row per image and engine, texts in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "eval/Results.h"

namespace eval {

std::string toCsv(const std::vector<EngineRun>& runs);

}  // namespace eval
