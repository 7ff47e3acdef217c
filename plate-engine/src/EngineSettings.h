// The numbers that decide what the engine reports, in one place. The
// defaults are chosen on the validation parts of the labelled folders.
#pragma once

namespace plate {

struct EngineSettings {
  // A detection below this heat is no plate.
  float detectionThreshold = 0.3f;
  // The likeliest detections read, at most.
  int candidates = 1;
  // A detection whose two-row probability reaches this is read as two rows.
  float doubleRowThreshold = 0.5f;
  // The verdict's calibrated score: a logistic of the reading's weakest
  // character's log probability and the detection's log heat.
  double scoreBias = 3.81;
  double scorePerCharacterLog = 5.70;
  double scorePerDetectionLog = 2.27;
  // A reading whose score is below this gives no text.
  double acceptScore = 0.05;
};

}  // namespace plate
