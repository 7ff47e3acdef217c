#include "plate-engine/src/Recognizer.h"

#include "plate-engine/src/Rectifier.h"
#include "plate-engine/src/Verdict.h"

#include <algorithm>

namespace plate {

Recognizer::Recognizer(const PlateDetector& detector, const PlateReader& reader,
                       const EngineSettings& settings)
    : detector_(detector), reader_(reader), settings_(settings) {}

std::optional<Verdict> Recognizer::read(const cv::Mat& bgr, const DetectedPlate& plate,
                                        bool doubleRow) const {
  return judge(plate, reader_.read(rectify(bgr, plate, doubleRow)), settings_);
}

std::optional<Verdict> Recognizer::readPlate(const cv::Mat& bgr, const DetectedPlate& plate) const {
  const bool doubleRow = plate.doubleRow >= settings_.doubleRowThreshold;
  std::optional<Verdict> best = read(bgr, plate, doubleRow);
  const bool sure = best && best->score >= settings_.retryBelowScore;
  if (sure || settings_.retryBelowScore <= 0) return best;
  const auto keepSurer = [&best](std::optional<Verdict> v) {
    if (v && (!best || v->score > best->score)) best = std::move(v);
  };
  keepSurer(read(bgr, grown(plate, settings_.widenAlong, settings_.widenAcross), doubleRow));
  keepSurer(read(bgr, grown(plate, -settings_.narrowAlong, -settings_.narrowAcross), doubleRow));
  keepSurer(read(bgr, plate, !doubleRow));
  return best;
}

std::optional<PlateResult> Recognizer::recognise(const cv::Mat& bgr) const {
  if (bgr.empty()) return std::nullopt;
  const std::vector<DetectedPlate> plates = detector_.detect(bgr);
  const cv::Rect picture(0, 0, bgr.cols, bgr.rows);
  std::optional<PlateResult> best;
  const std::size_t count =
      std::min(plates.size(), static_cast<std::size_t>(std::max(settings_.candidates, 0)));
  for (std::size_t i = 0; i < count; ++i) {
    const DetectedPlate& plate = plates[i];
    const auto verdict = readPlate(bgr, plate);
    if (!verdict || (best && best->score >= verdict->score)) continue;
    const cv::Rect bounds = plate.bounds() & picture;
    if (bounds.empty()) continue;
    best = PlateResult{verdict->text, verdict->score, bounds};
  }
  return best;
}

}  // namespace plate
