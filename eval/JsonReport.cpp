#include "eval/JsonReport.h"

#include "eval/ReportFile.h"
#include "platform/gbk/Gbk.h"

namespace eval {
namespace {

template <typename T>
nlohmann::ordered_json orNull(const std::optional<T>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json summaryJson(const Summary& s) {
  return {{"images", s.images},       {"scored", s.scored},
          {"answered", s.answered},   {"located", s.located},
          {"exact", s.exact},         {"within_one", s.withinOne},
          {"chinese_correct", s.chineseCorrect}, {"crashed", s.crashed},
          {"timed_out", s.timedOut},  {"median_ms", orNull(s.medianMs)},
          {"p95_ms", orNull(s.p95Ms)}, {"first_ms", orNull(s.firstMs)}};
}

nlohmann::ordered_json imageJson(const ImageResult& r) {
  nlohmann::ordered_json truth = nlohmann::ordered_json::array();
  for (const Plate& p : r.truth) truth.push_back(gbk::toUtf8(p.text));
  std::optional<std::string> error;
  if (r.error) error = gbk::toUtf8(*r.error);
  return {{"file", gbk::toUtf8(r.file)},
          {"truth", truth},
          {"text", gbk::toUtf8(r.text)},
          {"rect", r.cells},
          {"ms", orNull(r.ms)},
          {"located", orNull(r.score.located)},
          {"exact", orNull(r.score.exact)},
          {"within_one", orNull(r.score.withinOne)},
          {"chinese_correct", orNull(r.score.chineseCorrect)},
          {"error", orNull(error)}};
}

}  // namespace

nlohmann::ordered_json toJson(const std::vector<EngineRun>& runs) {
  nlohmann::ordered_json engines = nlohmann::ordered_json::array();
  for (const EngineRun& run : runs) {
    nlohmann::ordered_json images = nlohmann::ordered_json::array();
    for (const ImageResult& r : run.images) images.push_back(imageJson(r));
    engines.push_back({{"engine", gbk::toUtf8(gbk::fromDiskName(run.engine))},
                       {"summary", summaryJson(run.summary)},
                       {"images", images}});
  }
  return {{"engines", engines}};
}

void writeJson(const std::vector<EngineRun>& runs, const std::string& diskPath) {
  writeReportFile(diskPath, toJson(runs).dump(2) + "\n");
}

}  // namespace eval
