#include "eval/Merge.h"

#include <set>

#include "platform/Exception.h"

namespace eval {

std::vector<EngineRun> mergeJournals(const std::vector<Journal>& journals) {
  std::vector<EngineRun> runs;
  if (journals.empty()) return runs;
  const std::vector<std::string>& engines = journals[0].engines;
  std::set<size_t> indexes;
  std::vector<std::map<size_t, ImageResult>> byEngine(engines.size());
  for (const Journal& journal : journals) {
    if (journal.engines != engines)
      throw platform::Exception("the journals are of different engines; merge those of one run");
    for (size_t e = 0; e < engines.size(); ++e)
      for (const auto& [index, result] : journal.results[e]) {
        indexes.insert(index);
        byEngine[e][index] = result;
      }
  }
  for (size_t e = 0; e < engines.size(); ++e) {
    EngineRun run;
    run.engine = engines[e];
    for (size_t index : indexes) {
      auto found = byEngine[e].find(index);
      if (found == byEngine[e].end())
        throw platform::Exception("the journals hold no result of the engine " + engines[e] +
                                  " for image " + std::to_string(index + 1) +
                                  " of the folder; is a run unfinished?");
      run.images.push_back(found->second);
    }
    run.summary = summarise(run.images);
    runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace eval
