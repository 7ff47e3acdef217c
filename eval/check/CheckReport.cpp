/*
 * Turns a list of check results into text in two forms: an aligned table that ends with the count
 * of passes and the limits, and an indented JSON document. Both keep the order of the results and
 * return the text, leaving the writing to the caller.
 */
#include "eval/check/CheckReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace eval::check {

std::string checkTable(const std::vector<CheckResult>& results, const CheckLimits& limits) {
  size_t width = 5;
  for (const CheckResult& result : results) width = std::max(width, result.name.size());
  // The width is at least 5, the length of the heading "check", and at least the byte length of
  // each name, so the subtraction cannot wrap below zero.
  auto padded = [&](const std::string& text) { return text + std::string(width + 2 - text.size(), ' '); };
  std::string table = padded("check") + "result  reason\n";
  size_t passed = 0;
  for (const CheckResult& result : results) {
    passed += result.passed;
    table += padded(result.name) + (result.passed ? "pass    " : "FAIL    ") + result.reason + "\n";
  }
  char bounds[128];
  std::snprintf(bounds, sizeof bounds, " (each in a process of its own, within %g s and %g MB)\n",
                static_cast<double>(limits.timeout.count()) / 1000, limits.maxMemoryMb);
  table += std::to_string(passed) + " of " + std::to_string(results.size()) + " checks passed" + bounds;
  return table;
}

std::string checkJson(const std::string& library, const std::vector<CheckResult>& results) {
  nlohmann::json checks = nlohmann::json::array();
  bool all = true;
  for (const CheckResult& result : results) {
    all = all && result.passed;
    checks.push_back({{"name", result.name},
                      {"what", result.what},
                      {"passed", result.passed},
                      {"reason", result.reason},
                      {"seconds", result.seconds},
                      {"peak_memory_mb", result.peakMemoryMb}});
  }
  nlohmann::json report = {{"engine", library}, {"passed", all}, {"checks", checks}};
  // Bytes that are not valid UTF-8 come out as U+FFFD; the default handler would throw and lose
  // the whole report.
  return report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace eval::check
