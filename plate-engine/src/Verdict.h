// The verdict stage: whether a reading is a plate. It must be some kind's
// text (dataset/PlateKind.h) with an office letter that its province issues
// (dataset/IssuingOffices.h), and its calibrated score, from the reader's
// weakest character and the detector's heat, must reach the settings'
// threshold.
#pragma once

#include "plate-engine/src/EngineSettings.h"
#include "plate-engine/src/PlateDetector.h"
#include "plate-engine/src/PlateReader.h"

#include <optional>
#include <string>

namespace plate {

struct Verdict {
  std::string text;  // UTF-8
  double score = 0;  // 0..1: how likely the text is the plate's
};

// The score alone, for any reading.
double verdictScore(const DetectedPlate& plate, const Reading& reading,
                    const EngineSettings& settings);

// None when the reading is no plate's text or scores below the threshold.
std::optional<Verdict> judge(const DetectedPlate& plate, const Reading& reading,
                             const EngineSettings& settings);

}  // namespace plate
