#include "plate-engine/src/Verdict.h"

#include "dataset/IssuingOffices.h"
#include "dataset/PlateKind.h"

#include <algorithm>
#include <cmath>

namespace plate {

double verdictScore(const DetectedPlate& plate, const Reading& reading,
                    const EngineSettings& settings) {
  if (reading.probabilities.empty()) return 0;
  const double weakest =
      *std::min_element(reading.probabilities.begin(), reading.probabilities.end());
  const double logit = settings.scoreBias +
                       settings.scorePerCharacterLog * std::log(std::max(weakest, 1e-6)) +
                       settings.scorePerDetectionLog *
                           std::log(std::max(static_cast<double>(plate.score), 1e-6));
  return 1.0 / (1.0 + std::exp(-logit));
}

std::optional<Verdict> judge(const DetectedPlate& plate, const Reading& reading,
                             const EngineSettings& settings) {
  const std::string text = reading.text();
  if (!dataset::kindOfText(text) || !dataset::hasIssuedOfficeLetter(text)) return std::nullopt;
  const double score = verdictScore(plate, reading, settings);
  if (score < settings.acceptScore) return std::nullopt;
  return Verdict{text, score};
}

}  // namespace plate
