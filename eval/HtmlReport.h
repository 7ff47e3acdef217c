// A static report: index.html and a thumbnail per image with the labelled
// and the engines' rectangles drawn on it. Images where engines differ come
// first, then misses, then the rest.
#pragma once

#include <string>
#include <vector>

#include "eval/Results.h"

namespace eval {

// Which image indexes the report shows first; stable within each group.
std::vector<size_t> reportOrder(const std::vector<EngineRun>& runs);

// Throws common::Exception when the folder or a file cannot be written.
void writeHtmlReport(const std::vector<EngineRun>& runs, const std::string& diskFolder);

}  // namespace eval
