// What a run records: one result per image and engine, and each engine's summary.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "eval/GroundTruth.h"
#include "eval/Scoring.h"

namespace eval {

struct ImageResult {
  size_t index = 0;           // in the folder's list, before any --shard
  std::string file;           // GBK name
  std::string diskPath;       // for thumbnails
  std::vector<Plate> truth;   // empty: unscored
  std::string text;           // trimmed, GBK
  PlateCells cells{};         // top, left, bottom, right
  std::optional<double> ms;   // the engine call; empty when it did not return
  bool cold = false;          // made by a worker that had not answered yet
  int32_t confidence = 0;
  Score score;
  std::optional<std::string> error;  // GBK
  bool crashed = false, timedOut = false;
  bool workerEnded = false;   // the call ended its worker; the next image gets a fresh one
  double peakRssMb = 0;       // the worker's peak memory so far

  // Scored: a picture labelled with a plate; plate-free: labelled with none.
  bool scored() const { return !platesShown(truth).empty(); }
  bool plateFree() const { return !truth.empty() && !scored(); }
  bool answered() const { return !text.empty(); }
};

struct Summary {
  int images = 0, scored = 0, answered = 0, located = 0, exact = 0, withinOne = 0,
      chineseCorrect = 0, crashed = 0, timedOut = 0, restarts = 0, coldCalls = 0;
  int plateFree = 0, falseAnswers = 0, clean = 0;  // over the plate-free pictures
  // Over the calls that returned; the cold ones apart.
  std::optional<double> medianMs, p95Ms, coldMs;
  double peakRssMb = 0;
};

struct EngineRun {
  std::string engine;  // its --name, else the library's path as given
  std::vector<ImageResult> images;
  Summary summary;
};

Summary summarise(const std::vector<ImageResult>& images);

}  // namespace eval
