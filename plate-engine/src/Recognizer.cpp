#include "plate-engine/src/Recognizer.h"

#include "plate-engine/src/ReadRectified.h"
#include "plate-engine/src/Rectifier.h"
#include "plate-engine/src/Verdict.h"

#include <algorithm>
#include <cmath>

namespace plate {

Recognizer::Recognizer(const PlateDetector& detector, const PlateDetector& closeDetector,
                       const PlateReader& reader, const EngineSettings& settings)
    : detector_(detector), closeDetector_(closeDetector), reader_(reader), settings_(settings) {}

std::optional<Verdict> Recognizer::read(const cv::Mat& bgr, const View& view) const {
  return judge(view.plate, readRectified(reader_, bgr, view.plate, view.doubleRow), settings_);
}

Recognizer::View Recognizer::asDetected(const DetectedPlate& plate) const {
  return {plate, plate.doubleRow >= settings_.doubleRowThreshold, plate.bounds()};
}

std::vector<Recognizer::View> Recognizer::otherViews(const cv::Mat& bgr,
                                                     const View& detected) const {
  // The region's first: there the plate is larger and its corners surer, so
  // that it is more often sure and the others need not be read.
  std::vector<View> views;
  if (const std::optional<DetectedPlate> closer = lookAgain(bgr, detected.plate))
    views.push_back(asDetected(*closer));
  View widened = detected, narrowed = detected;
  widened.plate = grown(detected.plate, settings_.widenAlong, settings_.widenAcross);
  narrowed.plate = grown(detected.plate, -settings_.narrowAlong, -settings_.narrowAcross);
  views.insert(views.end(), {widened, narrowed});
  const float doubleRow = detected.plate.doubleRow;
  if (doubleRow >= settings_.otherLayoutFrom && doubleRow <= 1 - settings_.otherLayoutFrom) {
    View otherLayout = detected;
    otherLayout.doubleRow = !detected.doubleRow;
    views.push_back(otherLayout);
  }
  return views;
}

std::optional<PlateResult> Recognizer::readPlate(const cv::Mat& bgr,
                                                 const DetectedPlate& plate) const {
  std::optional<PlateResult> best;
  // A view's verdict is kept when it is the surest yet, with the box of
  // the plate it was read from.
  const auto keepSurer = [&](const View& view) {
    const std::optional<Verdict> v = read(bgr, view);
    if (v && (!best || v->score > best->score)) best = PlateResult{v->text, v->score, view.bounds};
  };
  // Sure enough that no other view need be read.
  const auto sure = [&] { return best && best->score >= settings_.retryBelowScore; };
  const View detected = asDetected(plate);
  keepSurer(detected);
  if (sure() || settings_.retryBelowScore <= 0) return best;
  for (const View& view : otherViews(bgr, detected)) {
    keepSurer(view);
    if (sure()) break;
  }
  return best;
}

std::optional<DetectedPlate> Recognizer::lookAgain(const cv::Mat& bgr,
                                                   const DetectedPlate& plate) const {
  const cv::Rect box = plate.bounds();
  const double width = box.width, height = box.height;
  const double widest = settings_.lookAgainUpToShare * static_cast<double>(bgr.cols);
  if (widest <= 0 || width > widest) return std::nullopt;
  const int along = static_cast<int>(std::lround(width * settings_.lookAgainAlong));
  const int across = static_cast<int>(std::lround(height * settings_.lookAgainAcross));
  const cv::Rect region = cv::Rect(box.x - along, box.y - across, box.width + 2 * along,
                                   box.height + 2 * across) &
                          cv::Rect(0, 0, bgr.cols, bgr.rows);
  if (region.width < 2 || region.height < 2) return std::nullopt;
  std::vector<DetectedPlate> found = closeDetector_.detect(bgr(region));
  if (found.empty()) return std::nullopt;
  // The plate found nearest to where the first look put it, in the
  // picture's pixels, keeping the first look's heat for the verdict.
  const cv::Point2f offset(static_cast<float>(region.x), static_cast<float>(region.y));
  const auto centre = [](const DetectedPlate& p) {
    return (p.corners[0] + p.corners[1] + p.corners[2] + p.corners[3]) * 0.25f;
  };
  const cv::Point2f wanted = centre(plate) - offset;
  DetectedPlate closer = *std::min_element(
      found.begin(), found.end(), [&](const DetectedPlate& a, const DetectedPlate& b) {
        return cv::norm(centre(a) - wanted) < cv::norm(centre(b) - wanted);
      });
  for (cv::Point2f& corner : closer.corners) corner += offset;
  closer.score = plate.score;
  return closer;
}

std::optional<PlateResult> Recognizer::recognise(const cv::Mat& bgr) const {
  if (bgr.empty()) return std::nullopt;
  const std::vector<DetectedPlate> plates = detector_.detect(bgr);
  const cv::Rect picture(0, 0, bgr.cols, bgr.rows);
  std::optional<PlateResult> best;
  const std::size_t count =
      std::min(plates.size(), static_cast<std::size_t>(std::max(settings_.candidates, 0)));
  for (std::size_t i = 0; i < count; ++i) {
    std::optional<PlateResult> result = readPlate(bgr, plates[i]);
    if (!result || (best && best->score >= result->score)) continue;
    result->bounds &= picture;
    if (result->bounds.empty()) continue;
    best = std::move(result);
  }
  return best;
}

}  // namespace plate
