#include "eval/RegressionGate.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/Exception.h"
#include "common/OpenForReading.h"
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

// One engine's counts; throws saying which is missing. Located may be null
// or absent: it did not apply.
BaselineCounts countsOf(const json& engine, const std::string& label) {
  if (!engine.contains("summary") || !engine.at("summary").is_object())
    throw common::Exception("the engine " + label + " has no summary");
  const json& summary = engine.at("summary");
  auto count = [&](const char* key) {
    if (!summary.contains(key) || !summary.at(key).is_number())
      throw common::Exception("the summary of " + label + " has no number '" + key + "'");
    return summary.at(key).get<double>();
  };
  BaselineCounts counts{count("scored"), count("exact"), count("within_one"),
                        count("plate_free"), count("false_answers"), std::nullopt};
  if (summary.contains("located") && !summary.at("located").is_null())
    counts.located = count("located");
  return counts;
}

}  // namespace

Baseline readBaseline(const std::string& diskPath) {
  std::string shown = gbk::fromDiskName(diskPath);
  std::ifstream in = common::OpenForReading(diskPath, "the baseline " + shown);
  try {
    json report = json::parse(in);
    if (!report.is_object() || !report.contains("engines") || !report.at("engines").is_array())
      throw common::Exception("it has no list of engines");
    Baseline baseline;
    for (const json& engine : report.at("engines")) {
      if (!engine.is_object() || !engine.contains("engine") || !engine.at("engine").is_string())
        throw common::Exception("an engine has no label");
      std::string label = engine.at("engine").get<std::string>();
      baseline.try_emplace(label, countsOf(engine, label));  // the first of a label counts
    }
    return baseline;
  } catch (const std::exception& e) {
    throw common::Exception("the baseline " + shown + " is no report of platebench-eval: " +
                            gbk::fromUtf8(e.what()));
  }
}

std::optional<std::string> regression(const std::vector<EngineRun>& runs,
                                      const Baseline& baseline, double maxDropPoints) {
  for (const EngineRun& run : runs) {
    const Summary& s = run.summary;
    const std::string label = gbk::toUtf8(run.engine);
    auto found = baseline.find(label);
    if (found == baseline.end())
      return gbk::fromUtf8("the baseline has no engine labelled " + label);
    const BaselineCounts& b = found->second;
    std::optional<double> locatedNow;
    if (s.locatable > 0) locatedNow = percent(s.located, s.scored);
    struct Figure {
      const char* name;
      std::optional<double> before, now;  // none: does not apply
      bool higherIsBetter;
    } figures[] = {
        {"exact", percent(b.exact, b.scored), percent(s.exact, s.scored), true},
        {"within one", percent(b.withinOne, b.scored), percent(s.withinOne, s.scored), true},
        {"located", share(b.located, b.scored), locatedNow, true},
        {"false answers", percent(b.falseAnswers, b.plateFree),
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
