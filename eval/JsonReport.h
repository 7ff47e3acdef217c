// The run as JSON: {"engines": [{"engine", "summary", "images"}]}, texts in UTF-8.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "eval/Results.h"

namespace eval {

nlohmann::ordered_json toJson(const std::vector<EngineRun>& runs);

// Throws common::Exception when the file cannot be written.
void writeJson(const std::vector<EngineRun>& runs, const std::string& diskPath);

}  // namespace eval
