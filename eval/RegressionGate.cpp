#include "eval/RegressionGate.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/Exception.h"
#include "common/gbk/Gbk.h"

namespace eval {
namespace {

using nlohmann::json;

double percent(double count, double of) { return of > 0 ? 100.0 * count / of : 0; }

std::optional<double> share(std::optional<double> count, double of) {
  if (!count) return std::nullopt;
  return percent(*count, of);
}

std::string oneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

const json* baselineOf(const json& engines, const std::string& label) {
  for (const json& engine : engines)
    if (engine.value("engine", "") == label) return &engine;
  return nullptr;
}

// A count of the baseline; none where the figure did not apply.
std::optional<double> countOf(const json& summary, const char* key) {
  if (!summary.contains(key)) return 0.0;
  if (summary.at(key).is_null()) return std::nullopt;
  return summary.at(key).get<double>();
}

}  // namespace

std::optional<std::string> regression(const std::vector<EngineRun>& runs,
                                      const std::string& baselineDiskPath, double maxDropPoints) {
  std::string shown = gbk::fromDiskName(baselineDiskPath);
  std::ifstream in(baselineDiskPath, std::ios::binary);
  if (!in)
    throw common::Exception("cannot read the baseline " + shown + ": " + std::strerror(errno));
  json old;
  try {
    old = json::parse(in).at("engines");
  } catch (const std::exception& e) {
    throw common::Exception("the baseline " + shown + " is no report of platebench-eval: " +
                            gbk::fromUtf8(e.what()));
  }
  for (const EngineRun& run : runs) {
    const Summary& s = run.summary;
    const std::string label = gbk::toUtf8(run.engine);
    const json* base = baselineOf(old, label);
    if (!base) return gbk::fromUtf8("the baseline has no engine labelled " + label);
    const json& b = base->at("summary");
    double scored = b.value("scored", 0), plateFree = b.value("plate_free", 0);
    std::optional<double> locatedNow;
    if (s.locatable > 0) locatedNow = percent(s.located, s.scored);
    struct Figure {
      const char* name;
      std::optional<double> before, now;  // none: does not apply
      bool higherIsBetter;
    } figures[] = {
        {"exact", share(countOf(b, "exact"), scored), percent(s.exact, s.scored), true},
        {"within one", share(countOf(b, "within_one"), scored), percent(s.withinOne, s.scored),
         true},
        {"located", share(countOf(b, "located"), scored), locatedNow, true},
        {"false answers", share(countOf(b, "false_answers"), plateFree),
         percent(s.falseAnswers, s.plateFree), false},
    };
    for (const Figure& f : figures) {
      if (!f.before || !f.now) continue;  // located without labelled rectangles
      double change = f.higherIsBetter ? *f.before - *f.now : *f.now - *f.before;
      if (change > maxDropPoints)
        return gbk::fromUtf8(std::string(f.name) + " of " + label +
                             (f.higherIsBetter ? " fell" : " rose") + " from " +
                             oneDecimal(*f.before) + " % to " + oneDecimal(*f.now) +
                             " %, more than the " + oneDecimal(maxDropPoints) +
                             " points allowed");
    }
  }
  return std::nullopt;
}

}  // namespace eval
