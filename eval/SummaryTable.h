// The summary as a text table, one column per engine.
#pragma once

#include <string>
#include <vector>

#include "eval/Results.h"

namespace eval {

struct SummaryRow {
  std::string label;
  std::vector<std::string> cells;  // one per engine, UTF-8
};

// The rows shared by the terminal table and the HTML report.
std::vector<SummaryRow> summaryRows(const std::vector<EngineRun>& runs);

// UTF-8, aligned for a terminal.
std::string summaryTable(const std::vector<EngineRun>& runs);

}  // namespace eval
