#include "plate-engine/src/Recognizer.h"

#include "plate-engine/src/Rectifier.h"
#include "plate-engine/src/Verdict.h"

#include <algorithm>

namespace plate {

Recognizer::Recognizer(const PlateDetector& detector, const PlateReader& reader,
                       const EngineSettings& settings)
    : detector_(detector), reader_(reader), settings_(settings) {}

std::optional<PlateResult> Recognizer::recognise(const cv::Mat& bgr) const {
  if (bgr.empty()) return std::nullopt;
  const std::vector<DetectedPlate> plates = detector_.detect(bgr);
  const cv::Rect picture(0, 0, bgr.cols, bgr.rows);
  std::optional<PlateResult> best;
  const std::size_t count =
      std::min(plates.size(), static_cast<std::size_t>(std::max(settings_.candidates, 0)));
  for (std::size_t i = 0; i < count; ++i) {
    const DetectedPlate& plate = plates[i];
    const bool doubleRow = plate.doubleRow >= settings_.doubleRowThreshold;
    const Reading reading = reader_.read(rectify(bgr, plate, doubleRow));
    const auto verdict = judge(plate, reading, settings_);
    if (!verdict || (best && best->score >= verdict->score)) continue;
    const cv::Rect bounds = plate.bounds() & picture;
    if (bounds.empty()) continue;
    best = PlateResult{verdict->text, verdict->score, bounds};
  }
  return best;
}

}  // namespace plate
