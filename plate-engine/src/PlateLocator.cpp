#include "PlateLocator.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace plate {
namespace {

constexpr int kSearchSide = 1024;  // longer side of the searched copy
constexpr std::size_t kMaxColourCandidates = 12;
constexpr std::size_t kMaxEdgeCandidates = 10;
constexpr std::size_t kMaxFaintCandidates = 4;

struct ScoredCandidate {
  PlateCandidate candidate;
  double score;
};

// The loose mask takes dim and faded plates; the strict one keeps a vivid
// plate apart from a dark blue or black car body that the loose one joins
// to it.
cv::Mat colourMask(const cv::Mat& hsv, PlateColour colour, bool strict) {
  const int saturation = strict ? 130 : 70, value = strict ? 90 : 45;
  cv::Mat mask;
  if (colour == PlateColour::Blue)  // blue, and the cyan of some older plates
    cv::inRange(hsv, cv::Scalar(80, saturation, value), cv::Scalar(128, 255, 255), mask);
  else if (colour == PlateColour::Green)  // new energy: the green below the white
    cv::inRange(hsv, cv::Scalar(38, saturation / 2 + 20, std::max(value, 70)),
                cv::Scalar(80, 255, 255), mask);
  else
    cv::inRange(hsv, cv::Scalar(12, saturation, std::max(value, 70)),
                cv::Scalar(35, 255, 255), mask);
  return mask;
}

// Plates in dusk, haze, glare or shade keep their hue but lose saturation
// (blue, and the cyan an overexposed blue plate turns) or brightness
// (yellow).
cv::Mat faintMask(const cv::Mat& hsv, PlateColour colour) {
  cv::Mat mask;
  if (colour == PlateColour::Blue)
    cv::inRange(hsv, cv::Scalar(92, 25, 30), cv::Scalar(128, 255, 255), mask);
  else
    cv::inRange(hsv, cv::Scalar(12, 70, 45), cv::Scalar(35, 255, 255), mask);
  return mask;
}

// A plate's long side lies along the first axis of the box.
cv::RotatedRect normalised(cv::RotatedRect box) {
  if (box.size.width < box.size.height) {
    std::swap(box.size.width, box.size.height);
    box.angle += 90;
  }
  while (box.angle > 90) box.angle -= 180;
  while (box.angle <= -90) box.angle += 180;
  return box;
}

// The plate colour of a region found by its edges: yellow when the region
// is mostly yellow, else blue (dim, washed-out plates are mostly blue).
PlateColour colourOf(const cv::Mat& hsv, const cv::RotatedRect& box) {
  const cv::Rect area = box.boundingRect() & cv::Rect(0, 0, hsv.cols, hsv.rows);
  if (area.empty()) return PlateColour::Blue;
  cv::Mat yellow;
  cv::inRange(hsv(area), cv::Scalar(12, 50, 60), cv::Scalar(35, 255, 255), yellow);
  return cv::countNonZero(yellow) * 3 > area.area() ? PlateColour::Yellow
                                                    : PlateColour::Blue;
}

// A new-energy plate is more than its green: a small car's fades to white
// at the top, a large vehicle's has its province and letter on yellow at the
// left end (136 of its 480 mm). A green region much wider than a whole plate
// (480 x 140 mm) is grown upwards to a plate's height, one much narrower is
// grown leftwards by the yellow end.
constexpr float kNewEnergyAspect = 480.0f / 140.0f;
constexpr float kWiderThanNewEnergy = 3.9f, kNarrowerThanNewEnergy = 3.0f;
constexpr float kGreenOfLargeNewEnergy = 344.0f / 480.0f;

std::optional<cv::RotatedRect> wholeNewEnergyPlate(cv::RotatedRect green) {
  const float aspect = green.size.width / green.size.height;
  const float radians = green.angle * static_cast<float>(CV_PI / 180);
  const cv::Point2f along(std::cos(radians), std::sin(radians));
  const cv::Point2f up(along.y, -along.x);
  if (aspect > kWiderThanNewEnergy) {
    const float grown = green.size.width / kNewEnergyAspect - green.size.height;
    green.center += up * (grown / 2);
    green.size.height += grown;
    return green;
  }
  if (aspect < kNarrowerThanNewEnergy) {
    const float grown = green.size.width * (1 / kGreenOfLargeNewEnergy - 1);
    green.center -= along * (grown / 2);
    green.size.width += grown;
    return green;
  }
  return std::nullopt;
}

void collect(const cv::Mat& mask, const cv::Mat& hsv, std::optional<PlateColour> known,
             double toPicture, std::vector<ScoredCandidate>& out) {
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  for (const auto& contour : contours) {
    const double area = cv::contourArea(contour);
    if (area < 60) continue;
    const cv::RotatedRect box = normalised(cv::minAreaRect(contour));
    const double width = box.size.width, height = box.size.height;
    if (height < 5) continue;
    const double aspect = width / height;
    // A double-row plate is twice as wide as high, less seen from aside.
    if (aspect < 1.5 || aspect > 7.0) continue;
    if (std::abs(box.angle) > 35) continue;
    const double fill = area / (width * height);
    if (fill < 0.45) continue;
    // Plates are about 3.2 times as wide as high.
    const double shape = 1.0 / (1.0 + std::abs(std::log(aspect / 3.3)));
    cv::RotatedRect inPicture(box.center * toPicture,
                              box.size * static_cast<float>(toPicture),
                              box.angle);
    const PlateColour colour = known ? *known : colourOf(hsv, box);
    const double score = shape * fill * std::sqrt(area);
    out.push_back({{inPicture, colour}, score});
    // Read right after the green it was grown from.
    if (colour == PlateColour::Green)
      if (const auto whole = wholeNewEnergyPlate(inPicture))
        out.push_back({{*whole, colour}, 0.99 * score});
  }
}

cv::Mat closed(const cv::Mat& mask, cv::Size kernel) {
  cv::Mat out;
  cv::morphologyEx(mask, out, cv::MORPH_CLOSE,
                   cv::getStructuringElement(cv::MORPH_RECT, kernel));
  cv::morphologyEx(out, out, cv::MORPH_OPEN,
                   cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
  return out;
}

// Boxes found twice (by both kernels, or by colour and by edges) are read
// once.
bool isNearlySame(const cv::RotatedRect& a, const cv::RotatedRect& b) {
  const double tolerance = 0.12 * std::max(a.size.width, b.size.width);
  return std::abs(a.center.x - b.center.x) < tolerance &&
         std::abs(a.center.y - b.center.y) < tolerance &&
         std::abs(a.size.width - b.size.width) < 2 * tolerance &&
         std::abs(a.size.height - b.size.height) < 0.15 * std::max(a.size.height, b.size.height) &&
         std::abs(a.angle - b.angle) < 3;
}

void takeBest(std::vector<ScoredCandidate>& scored, std::size_t count,
              std::vector<PlateCandidate>& out) {
  std::sort(scored.begin(), scored.end(),
            [](const auto& a, const auto& b) { return a.score > b.score; });
  std::size_t taken = 0;
  for (const ScoredCandidate& s : scored) {
    if (taken == count) break;
    const bool seen = std::any_of(out.begin(), out.end(), [&](const PlateCandidate& c) {
      return isNearlySame(c.box, s.candidate.box);
    });
    if (seen) continue;
    out.push_back(s.candidate);
    ++taken;
  }
}

}  // namespace

PlateSearch::PlateSearch(const cv::Mat& bgr) {
  if (bgr.empty() || bgr.cols < 8 || bgr.rows < 8) return;
  const double reduce =
      std::min(1.0, static_cast<double>(kSearchSide) / std::max(bgr.cols, bgr.rows));
  // Averaging areas suits strong reductions but costs seven times a linear
  // resize at the same size; down to half size, linear loses nothing that
  // the masks and edges need.
  if (reduce < 1)
    cv::resize(bgr, small_, cv::Size(), reduce, reduce,
               reduce >= 0.5 ? cv::INTER_LINEAR : cv::INTER_AREA);
  else
    small_ = bgr;
  toPicture_ = 1.0 / reduce;
  cv::cvtColor(small_, hsv_, cv::COLOR_BGR2HSV);
}

std::vector<PlateCandidate> PlateSearch::byColour() {
  std::vector<PlateCandidate> candidates;
  if (hsv_.empty()) return candidates;
  std::vector<ScoredCandidate> byColour;
  for (const PlateColour colour : {PlateColour::Blue, PlateColour::Yellow, PlateColour::Green}) {
    for (const bool strict : {false, true}) {
      const cv::Mat mask = colourMask(hsv_, colour, strict);
      // Characters cut holes into the plate colour; closing fills them. Two
      // sizes serve small and large plates.
      for (const cv::Size kernel : {cv::Size(7, 3), cv::Size(17, 5)})
        collect(closed(mask, kernel), hsv_, colour, toPicture_, byColour);
    }
  }
  takeBest(byColour, kMaxColourCandidates, candidates);
  return candidates;
}

std::vector<PlateCandidate> PlateSearch::byEdgesAndFaintColour(
    const std::vector<PlateCandidate>& found) {
  if (hsv_.empty()) return {};
  cv::Mat grey, edges;
  cv::cvtColor(small_, grey, cv::COLOR_BGR2GRAY);
  cv::GaussianBlur(grey, grey, cv::Size(3, 3), 0);
  cv::Sobel(grey, edges, CV_16S, 1, 0, 3);
  cv::convertScaleAbs(edges, edges);
  cv::threshold(edges, edges, 40, 255, cv::THRESH_BINARY);
  std::vector<ScoredCandidate> byEdges;
  for (const cv::Size kernel : {cv::Size(9, 3), cv::Size(19, 5)})
    collect(closed(edges, kernel), hsv_, std::nullopt, toPicture_, byEdges);

  // The faint masks also take much that is no plate, so their regions come
  // after all others.
  std::vector<ScoredCandidate> byFaintColour;
  for (const PlateColour colour : {PlateColour::Blue, PlateColour::Yellow})
    for (const cv::Size kernel : {cv::Size(7, 3), cv::Size(17, 5)})
      collect(closed(faintMask(hsv_, colour), kernel), hsv_, colour, toPicture_,
              byFaintColour);

  std::vector<PlateCandidate> all = found;
  takeBest(byEdges, kMaxEdgeCandidates, all);
  takeBest(byFaintColour, kMaxFaintCandidates, all);
  return {all.begin() + static_cast<std::ptrdiff_t>(found.size()), all.end()};
}

std::vector<PlateCandidate> findPlateCandidates(const cv::Mat& bgr) {
  PlateSearch search(bgr);
  std::vector<PlateCandidate> candidates = search.byColour();
  const auto others = search.byEdgesAndFaintColour(candidates);
  candidates.insert(candidates.end(), others.begin(), others.end());
  return candidates;
}

}  // namespace plate
