// The outcome of an engine check: a table for the terminal and a JSON file.
#pragma once

#include <string>
#include <vector>

#include "eval/check/CheckRunner.h"

namespace eval::check {

std::string checkTable(const std::vector<CheckResult>& results, const CheckLimits& limits);
std::string checkJson(const std::string& library, const std::vector<CheckResult>& results);

}  // namespace eval::check
