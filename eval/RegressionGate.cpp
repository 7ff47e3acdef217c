#include "eval/RegressionGate.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Exception.h"
#include "platform/gbk/Gbk.h"

namespace eval {
namespace {

using nlohmann::json;

double percent(double count, double of) { return of > 0 ? 100.0 * count / of : 0; }

std::string oneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

const json* baselineOf(const json& engines, const std::string& label, size_t position) {
  for (const json& engine : engines)
    if (engine.value("engine", "") == label) return &engine;
  return position < engines.size() ? &engines[position] : nullptr;
}

}  // namespace

std::optional<std::string> regression(const std::vector<EngineRun>& runs,
                                      const std::string& baselineDiskPath, double maxDropPoints) {
  std::string shown = gbk::fromDiskName(baselineDiskPath);
  std::ifstream in(baselineDiskPath, std::ios::binary);
  if (!in)
    throw platform::Exception("cannot read the baseline " + shown + ": " + std::strerror(errno));
  json old;
  try {
    old = json::parse(in).at("engines");
  } catch (const std::exception& e) {
    throw platform::Exception("the baseline " + shown + " is no report of platebench-eval: " +
                              gbk::fromUtf8(e.what()));
  }
  for (size_t e = 0; e < runs.size(); ++e) {
    const Summary& s = runs[e].summary;
    const std::string label = gbk::toUtf8(runs[e].engine);
    const json* base = baselineOf(old, label, e);
    if (!base) continue;
    const json& b = base->at("summary");
    double scored = b.value("scored", 0), plateFree = b.value("plate_free", 0);
    struct Figure {
      const char* name;
      double before, now;
      bool higherIsBetter;
    } figures[] = {
        {"exact", percent(b.value("exact", 0), scored), percent(s.exact, s.scored), true},
        {"within one", percent(b.value("within_one", 0), scored), percent(s.withinOne, s.scored),
         true},
        {"located", percent(b.value("located", 0), scored), percent(s.located, s.scored), true},
        {"false answers", percent(b.value("false_answers", 0), plateFree),
         percent(s.falseAnswers, s.plateFree), false},
    };
    for (const Figure& f : figures) {
      double change = f.higherIsBetter ? f.before - f.now : f.now - f.before;
      if (change > maxDropPoints)
        return gbk::fromUtf8(std::string(f.name) + " of " + label +
                             (f.higherIsBetter ? " fell" : " rose") + " from " +
                             oneDecimal(f.before) + " % to " + oneDecimal(f.now) +
                             " %, more than the " + oneDecimal(maxDropPoints) +
                             " points allowed");
    }
  }
  return std::nullopt;
}

}  // namespace eval
