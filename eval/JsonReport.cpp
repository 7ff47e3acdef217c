#include "eval/JsonReport.h"

#include "common/gbk/Gbk.h"
#include "eval/Analysis.h"
#include "eval/Comparison.h"
#include "eval/ReportFile.h"

namespace eval {
namespace {

template <typename T>
nlohmann::ordered_json orNull(const std::optional<T>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The counts of a summary, without its times.
nlohmann::ordered_json countsJson(const Summary& s) {
  return {{"images", s.images},       {"not_run", s.notRun},
          {"scored", s.scored},
          {"answered", s.answered},
          {"located", s.locatedApplies() ? nlohmann::ordered_json(s.located) : nullptr},
          {"exact", s.exact},         {"within_one", s.withinOne},
          {"chinese_correct", s.chineseCorrect},
          {"plate_free", s.plateFree}, {"false_answers", s.falseAnswers}, {"clean", s.clean},
          {"crashed", s.crashed},
          {"timed_out", s.timedOut},  {"restarts", s.restarts}};
}

nlohmann::ordered_json summaryJson(const EngineRun& run) {
  const Summary& s = run.summary;
  nlohmann::ordered_json j = countsJson(s);
  j["median_ms"] = orNull(s.medianMs);
  j["p95_ms"] = orNull(s.p95Ms);
  j["cold_calls"] = s.coldCalls;
  j["cold_ms"] = orNull(s.coldMs);
  j["peak_rss_mb"] = s.peakRssMb;
  nlohmann::ordered_json colours = nlohmann::ordered_json::object();
  for (const auto& [colour, summary] : summaryByColour(run.images))
    colours[colour.empty() ? "none" : colour] = countsJson(summary);
  j["by_colour"] = colours;
  nlohmann::ordered_json confused = nlohmann::ordered_json::array();
  for (const Confusion& c : confusions(run.images))
    confused.push_back({{"truth", gbk::toUtf8(c.truth)}, {"read", gbk::toUtf8(c.read)},
                        {"count", c.count}});
  j["confusions"] = confused;
  Histogram h = latencyHistogram(run.images);
  j["latency_histogram"] = {{"bin_ms", h.binMs}, {"counts", h.counts}};
  nlohmann::ordered_json curve = nlohmann::ordered_json::array();
  for (const CurvePoint& p : accuracyByConfidence(run.images))
    curve.push_back({{"confidence", p.confidence}, {"exact_share", p.exactShare},
                     {"images", p.images}});
  j["exact_by_confidence"] = curve;
  return j;
}

nlohmann::ordered_json imageJson(const ImageResult& r) {
  nlohmann::ordered_json truth = nlohmann::ordered_json::array();
  for (const dataset::Plate& p : r.truth) truth.push_back(gbk::toUtf8(p.text));
  std::optional<std::string> error;
  if (r.error) error = gbk::toUtf8(*r.error);
  return {{"file", gbk::toUtf8(r.file)},
          {"truth", truth},
          {"text", gbk::toUtf8(r.text)},
          {"rect", r.cells},
          {"ms", orNull(r.ms)},
          {"cold", r.cold},
          {"confidence", r.confidence},
          {"located", orNull(r.score.located)},
          {"exact", orNull(r.score.exact)},
          {"within_one", orNull(r.score.withinOne)},
          {"chinese_correct", orNull(r.score.chineseCorrect)},
          {"failure", orNull(failureClass(r))},
          {"false_answer", orNull(r.score.falseAnswer)},
          {"error", orNull(error)}};
}

}  // namespace

nlohmann::ordered_json toJson(const std::vector<EngineRun>& runs) {
  nlohmann::ordered_json engines = nlohmann::ordered_json::array();
  for (const EngineRun& run : runs) {
    nlohmann::ordered_json images = nlohmann::ordered_json::array();
    for (const ImageResult& r : run.images) images.push_back(imageJson(r));
    engines.push_back({{"engine", gbk::toUtf8(run.engine)},
                       {"summary", summaryJson(run)},
                       {"images", images}});
  }
  nlohmann::ordered_json comparisons = nlohmann::ordered_json::array();
  for (const Comparison& c : compareEngines(runs)) {
    nlohmann::ordered_json differing = nlohmann::ordered_json::array();
    for (size_t i : c.differing) differing.push_back(gbk::toUtf8(runs[c.first].images[i].file));
    comparisons.push_back({{"engines", {gbk::toUtf8(runs[c.first].engine),
                                        gbk::toUtf8(runs[c.second].engine)}},
                           {"exact_first_only", c.firstOnly},
                           {"exact_second_only", c.secondOnly},
                           {"mcnemar_p", c.pValue},
                           {"differing", differing}});
  }
  return {{"engines", engines}, {"comparisons", comparisons}};
}

void writeJson(const std::vector<EngineRun>& runs, const std::string& diskPath) {
  writeReportFile(diskPath, toJson(runs).dump(2) + "\n");
}

}  // namespace eval
