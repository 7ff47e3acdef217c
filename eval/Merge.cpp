#include "eval/Merge.h"

#include <algorithm>

#include "common/Exception.h"

namespace eval {
namespace {

// Throws when a journal is of another run than the first.
void requireOneRun(const std::vector<Journal>& journals) {
  const Journal& first = journals[0];
  for (const Journal& journal : journals) {
    std::string what = differences(first.header, "in " + first.shown, journal.header,
                                   "in " + journal.shown, false);
    if (!what.empty())
      throw common::Exception("the journal " + journal.shown + " is of another run than " +
                              first.shown + ": " + what + "; merge those of one run");
  }
}

// Throws unless the journals hold each part K of one N exactly once; a
// journal of the whole folder is the one part of 1.
void requireEveryPart(const std::vector<Journal>& journals) {
  auto partOf = [](const Journal& journal) { return journal.header.part.value_or(Shard{}); };
  const Journal& first = journals[0];
  const int count = partOf(first).count;
  std::vector<const Journal*> byIndex(static_cast<size_t>(std::max(count, 0)), nullptr);
  for (const Journal& journal : journals) {
    Shard part = partOf(journal);
    std::string shown = partText(journal.header.part);
    if (part.index < 0 || part.index >= part.count)
      throw common::Exception("the journal " + journal.shown + " names the part " + shown +
                              ", which no run has");
    if (part.count != count)
      throw common::Exception("the journal " + journal.shown + " holds the part " + shown +
                              ", " + first.shown + " the part " + partText(first.header.part) +
                              "; merge the parts of one run");
    const Journal*& holder = byIndex[static_cast<size_t>(part.index)];
    if (holder)
      throw common::Exception("the journals " + holder->shown + " and " + journal.shown +
                              " both hold the part " + shown + "; merge each part once");
    holder = &journal;
  }
  std::vector<std::string> missing;
  for (int k = 0; k < count; ++k)
    if (!byIndex[static_cast<size_t>(k)]) missing.push_back(partText(Shard{k, count}));
  if (!missing.empty()) {
    std::string listed;
    for (const std::string& part : missing) listed += (listed.empty() ? "" : ", ") + part;
    throw common::Exception("the journals lack the part" + std::string(missing.size() > 1 ? "s " : " ") +
                            listed + "; merge every part of the run");
  }
}

}  // namespace

std::vector<EngineRun> mergeJournals(const std::vector<Journal>& journals) {
  std::vector<EngineRun> runs;
  if (journals.empty()) return runs;
  requireOneRun(journals);
  requireEveryPart(journals);
  const std::vector<std::string>& engines = journals[0].header.engines;
  // Per engine, each image's result and the journal it came from.
  std::vector<std::map<std::string, std::pair<const ImageResult*, const Journal*>>> byEngine(
      engines.size());
  std::map<std::string, const ImageResult*> images;  // by name on disk
  for (const Journal& journal : journals)
    for (size_t e = 0; e < engines.size(); ++e)
      for (const auto& [name, result] : journal.results[e]) {
        auto [at, added] = byEngine[e].try_emplace(name, &result, &journal);
        if (!added)
          throw common::Exception("the journals " + at->second.second->shown + " and " +
                                  journal.shown + " both hold " + result.file +
                                  "; merge the journals of different parts");
        images.try_emplace(name, &result);
      }
  std::vector<const ImageResult*> order;
  for (const auto& [name, result] : images) order.push_back(result);
  std::sort(order.begin(), order.end(), [](const ImageResult* a, const ImageResult* b) {
    return listedBefore(a->file, a->key.diskName, b->file, b->key.diskName);
  });
  for (size_t e = 0; e < engines.size(); ++e) {
    EngineRun run;
    run.engine = engines[e];
    for (const ImageResult* image : order) {
      auto found = byEngine[e].find(image->key.diskName);
      if (found == byEngine[e].end())
        throw common::Exception("the journals hold no result of the engine " + engines[e] +
                                " for " + image->file + "; is a run unfinished?");
      run.images.push_back(*found->second.first);
    }
    run.summary = summarise(run.images);
    runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace eval
