// The numbers that decide what the engine reports, in one place. The
// defaults are chosen on the validation parts of the labelled folders.
#pragma once

namespace plate {

struct EngineSettings {
  // A detection below this heat is no plate.
  float detectionThreshold = 0.3f;
  // The likeliest detections read, at most.
  int candidates = 1;
  // A reading with a character less likely than this is read by the
  // second reader network too (SecondOpinion.h); 0 never asks it.
  double secondOpinionBelow = 0.9;
  // A detection whose two-row probability reaches this is read as two rows.
  float doubleRowThreshold = 0.5f;
  // A plate whose verdict scores below this is read again, until a view
  // scores this: first where it is found again in the region around it
  // (below), then from its corners moved outwards and inwards (shares of
  // its length and height), and in the other layout; 0 reads every plate
  // once.
  double retryBelowScore = 0.5;
  float widenAlong = 0.04f, widenAcross = 0.08f;
  float narrowAlong = 0.02f, narrowAcross = 0.04f;
  // The other layout is read only when the detector is unsure of it: its
  // two-row probability from this to 1 minus this; 0 always reads it.
  float otherLayoutFrom = 0.02f;
  // The region around such a plate, where it is larger: lookAgainAlong
  // times its width to each side, lookAgainAcross times its height above
  // and below, with the region's longer side scaled to lookAgainSide for
  // the detector. Not looked at for a plate wider than lookAgainUpToShare
  // of the picture (a crop); 0 never looks again.
  float lookAgainAlong = 1.0f, lookAgainAcross = 2.5f;
  int lookAgainSide = 256;
  float lookAgainUpToShare = 0.5f;
  // The verdict's calibrated score: a logistic of the reading's weakest
  // character's log probability and the detection's log heat.
  double scoreBias = 4.709;
  double scorePerCharacterLog = 5.514;
  double scorePerDetectionLog = -0.895;
  // A reading whose score is below this gives no text.
  double acceptScore = 0.05;
};

}  // namespace plate
