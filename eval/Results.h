// What a run records: one result per image and engine, and each engine's summary.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dataset/LabelsFile.h"
#include "eval/ImageFolder.h"
#include "eval/Scoring.h"

namespace eval {

struct ImageResult {
  ImageKey key;               // the journal's key
  std::string file;           // GBK name
  std::string diskPath;       // for thumbnails
  std::vector<dataset::Plate> truth;   // empty: unscored
  std::string text;           // trimmed, GBK
  PlateCells cells{};         // top, left, bottom, right
  std::optional<double> ms;   // the engine call; empty when it did not return
  bool cold = false;          // made by a worker that had not warmed up yet (EngineProcess.h)
  int32_t confidence = 0;
  Score score;
  std::optional<std::string> error;  // GBK
  bool crashed = false, timedOut = false;
  bool workerEnded = false;   // the call ended its worker; the next image gets a fresh one
  double peakRssMb = 0;       // the worker's peak memory so far
  bool notRun = false;        // the engine could not be given the image; error says why

  // Scored: a picture labelled with a plate; plate-free: labelled with none.
  // An image not run is neither: it stays outside the figures.
  bool scored() const { return !notRun && !platesShown(truth).empty(); }
  bool plateFree() const { return !notRun && !truth.empty() && !scored(); }
  bool answered() const { return !text.empty(); }
};

struct Summary {
  int images = 0, notRun = 0, scored = 0, answered = 0, located = 0, exact = 0, withinOne = 0,
      chineseCorrect = 0, crashed = 0, timedOut = 0, restarts = 0, coldCalls = 0;
  // The scored images with a labelled rectangle: without one, located does
  // not apply.
  int locatable = 0;
  bool locatedApplies() const { return locatable > 0; }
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

// Shown for a figure that does not apply, in the table and the CSV.
inline constexpr const char* kNotApplicable = "n/a";

}  // namespace eval
