// What a run records: one result per image and engine, and each engine's summary.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "eval/GroundTruth.h"
#include "eval/Scoring.h"

namespace eval {

struct ImageResult {
  std::string file;           // GBK name
  std::string diskPath;       // for thumbnails
  std::vector<Plate> truth;   // empty: unscored
  std::string text;           // trimmed, GBK
  PlateCells cells{};         // top, left, bottom, right
  std::optional<double> ms;   // the engine call; empty when it did not return
  int32_t confidence = 0;
  Score score;
  std::optional<std::string> error;  // GBK
  bool crashed = false, timedOut = false;

  bool scored() const { return !truth.empty(); }
  bool answered() const { return !text.empty(); }
};

struct Summary {
  int images = 0, scored = 0, answered = 0, located = 0, exact = 0, withinOne = 0,
      chineseCorrect = 0, crashed = 0, timedOut = 0;
  // Over the calls that returned, the first one apart.
  std::optional<double> medianMs, p95Ms, firstMs;
};

struct EngineRun {
  std::string engine;  // the library's path as given
  std::vector<ImageResult> images;
  Summary summary;
};

Summary summarise(const std::vector<ImageResult>& images);

}  // namespace eval
