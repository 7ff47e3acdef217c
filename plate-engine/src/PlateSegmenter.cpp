#include "PlateSegmenter.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace plate {
namespace {

constexpr int kCropHeight = 64;

// Character centres along a plate, in character heights from the first:
// 45 mm wide characters at a 57 mm pitch, 79 mm from the second to the third,
// 90 mm high.
constexpr std::array<double, kPlateCharacters> kSlotCentre = {
    0.0, 0.633, 1.511, 2.144, 2.778, 3.411, 4.044};
constexpr double kCharacterWidth = 0.5;
constexpr std::size_t kMaxLayouts = 3;

struct Stroke {
  double centreX;
  int top, bottom, height;
};

struct LayoutFit {
  double offset = 0, scale = 0;  // slot centre = offset + kSlotCentre * scale
  int slots = 0;
  double residual = 1e9;
};

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2,
                   values.end());
  return values[values.size() / 2];
}

int nearestSlot(const LayoutFit& fit, double x, double& distance) {
  int best = 0;
  distance = 1e9;
  for (int s = 0; s < kPlateCharacters; ++s) {
    const double d = std::abs(x - (fit.offset + kSlotCentre[s] * fit.scale));
    if (d < distance) {
      distance = d;
      best = s;
    }
  }
  return best;
}

void scoreFit(LayoutFit& fit, const std::vector<Stroke>& strokes) {
  std::array<double, kPlateCharacters> closest;
  closest.fill(-1);
  const double tolerance = 0.15 * fit.scale;
  for (const Stroke& stroke : strokes) {
    double distance = 0;
    const int slot = nearestSlot(fit, stroke.centreX, distance);
    if (distance > tolerance) continue;
    if (closest[slot] < 0 || distance < closest[slot]) closest[slot] = distance;
  }
  fit.slots = 0;
  fit.residual = 0;
  for (const double d : closest) {
    if (d < 0) continue;
    ++fit.slots;
    fit.residual += d;
  }
}

// Tries every pairing of two strokes with two slots. The layouts that
// explain the most slots come first; a few distinct ones are kept, since a
// stray stroke can make a layout shifted by one slot look as good.
std::vector<LayoutFit> fitLayouts(const std::vector<Stroke>& strokes,
                                  double strokeHeight, int cropWidth) {
  std::vector<LayoutFit> fits;
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    for (std::size_t j = i + 1; j < strokes.size(); ++j) {
      for (int a = 0; a < kPlateCharacters; ++a) {
        for (int b = a + 1; b < kPlateCharacters; ++b) {
          LayoutFit fit;
          fit.scale = (strokes[j].centreX - strokes[i].centreX) /
                      (kSlotCentre[b] - kSlotCentre[a]);
          if (fit.scale < 0.6 * strokeHeight || fit.scale > 1.45 * strokeHeight)
            continue;
          fit.offset = strokes[i].centreX - kSlotCentre[a] * fit.scale;
          const double left = fit.offset - 0.3 * fit.scale;
          const double right =
              fit.offset + (kSlotCentre.back() + 0.3) * fit.scale;
          if (left < -0.08 * cropWidth || right > 1.08 * cropWidth) continue;
          scoreFit(fit, strokes);
          if (fit.slots >= 4) fits.push_back(fit);
        }
      }
    }
  }
  std::sort(fits.begin(), fits.end(), [](const LayoutFit& x, const LayoutFit& y) {
    return x.slots != y.slots ? x.slots > y.slots : x.residual < y.residual;
  });
  std::vector<LayoutFit> distinct;
  for (const LayoutFit& fit : fits) {
    if (distinct.size() == kMaxLayouts) break;
    if (!distinct.empty() && fit.slots < distinct.front().slots - 1) break;
    const bool known = std::any_of(distinct.begin(), distinct.end(), [&](const LayoutFit& d) {
      return std::abs(d.offset - fit.offset) < 0.3 * d.scale &&
             std::abs(d.scale - fit.scale) < 0.1 * d.scale;
    });
    if (!known) distinct.push_back(fit);
  }
  return distinct;
}

// Least squares over the strokes that sit on slots after the first, whose
// stroke pieces are unreliable.
void refineLayout(LayoutFit& fit, const std::vector<Stroke>& strokes) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const Stroke& stroke : strokes) {
    double distance = 0;
    const int slot = nearestSlot(fit, stroke.centreX, distance);
    if (slot == 0 || distance > 0.15 * fit.scale) continue;
    n += 1;
    sx += kSlotCentre[slot];
    sy += stroke.centreX;
    sxx += kSlotCentre[slot] * kSlotCentre[slot];
    sxy += kSlotCentre[slot] * stroke.centreX;
  }
  const double det = n * sxx - sx * sx;
  if (n < 3 || std::abs(det) < 1e-6) return;
  const double scale = (n * sxy - sx * sy) / det;
  if (scale < 0.8 * fit.scale || scale > 1.25 * fit.scale) return;
  fit.scale = scale;
  fit.offset = (sy - scale * sx) / n;
}

// Grey with the characters bright. The gaps between characters are columns
// of plate ground alone, so the side of an Otsu threshold that fills more
// whole columns of the character band is the ground; this holds for
// light-on-dark and dark-on-light plates whatever colour the light gives them.
cv::Mat characterGrey(const cv::Mat& upright) {
  cv::Mat grey, binary;
  cv::cvtColor(upright, grey, cv::COLOR_BGR2GRAY);
  const cv::Rect band(grey.cols / 10, grey.rows / 4, grey.cols * 8 / 10,
                      grey.rows / 2);
  cv::threshold(grey(band), binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
  int brightColumns = 0, darkColumns = 0;
  for (int x = 0; x < binary.cols; ++x) {
    const int bright = cv::countNonZero(binary.col(x));
    if (bright * 10 >= binary.rows * 9) ++brightColumns;
    if (bright * 10 <= binary.rows) ++darkColumns;
  }
  const bool groundIsBright =
      brightColumns != darkColumns
          ? brightColumns > darkColumns
          : cv::countNonZero(binary) * 2 > binary.rows * binary.cols;
  if (groundIsBright) grey = 255 - grey;
  return grey;
}

std::vector<Stroke> findStrokes(const cv::Mat& grey) {
  // The middle band holds only characters and plate ground.
  const cv::Rect inner(grey.cols / 10, grey.rows / 4, grey.cols * 8 / 10,
                       grey.rows / 2);
  cv::Mat binary;
  const double level =
      cv::threshold(grey(inner), binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
  cv::threshold(grey, binary, level, 255, cv::THRESH_BINARY);
  // A bright frame or border touching the characters would join them into
  // one blob: runs far longer than a character are frame, not text.
  cv::Mat lines;
  cv::morphologyEx(binary, lines, cv::MORPH_OPEN,
                   cv::getStructuringElement(cv::MORPH_RECT, cv::Size(binary.cols * 3 / 20, 1)));
  binary -= lines;
  cv::morphologyEx(binary, lines, cv::MORPH_OPEN,
                   cv::getStructuringElement(cv::MORPH_RECT,
                                             cv::Size(1, binary.rows * 3 / 4)));
  binary -= lines;
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(binary, labels, stats,
                                                     centroids, 8, CV_32S);
  std::vector<Stroke> strokes;
  for (int i = 1; i < count; ++i) {
    const int w = stats.at<int>(i, cv::CC_STAT_WIDTH);
    const int h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
    const int top = stats.at<int>(i, cv::CC_STAT_TOP);
    if (h < grey.rows * 0.3 || h > grey.rows * 0.9) continue;
    if (w > grey.cols * 0.2 || w > h * 1.2) continue;
    const double left = stats.at<int>(i, cv::CC_STAT_LEFT);
    strokes.push_back({left + w / 2.0, top, top + h, h});
  }
  return strokes;
}

// How the upright crop maps back to the picture.
struct Crop {
  cv::Mat toPicture;
  double zoom;
  float angle;
  cv::Size pictureSize;
};

std::optional<SegmentedPlate> cutAlong(const LayoutFit& fit, const cv::Mat& grey,
                                       int top, int bottom, const Crop& crop);

// The crop's characters cut along each plausible layout, or nothing.
std::vector<SegmentedPlate> cutGrey(const cv::Mat& grey, const Crop& crop);

// The box, grown by the two margins, turned upright and cut.
std::vector<SegmentedPlate> cutWithMargin(const cv::Mat& bgr, const cv::RotatedRect& box,
                                          double widthMargin, double heightMargin) {
  const double boxWidth = box.size.width * widthMargin;
  const double boxHeight = box.size.height * heightMargin;
  if (boxHeight < 6 || boxWidth < 12) return {};
  const double zoom = kCropHeight / boxHeight;
  const int cropWidth = std::clamp(static_cast<int>(std::lround(boxWidth * zoom)),
                                   kCropHeight, kCropHeight * 8);
  cv::Mat toCrop = cv::getRotationMatrix2D(box.center, box.angle, zoom);
  toCrop.at<double>(0, 2) += cropWidth / 2.0 - box.center.x;
  toCrop.at<double>(1, 2) += kCropHeight / 2.0 - box.center.y;
  cv::Mat upright;
  cv::warpAffine(bgr, upright, toCrop, cv::Size(cropWidth, kCropHeight),
                 cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  cv::Mat toPicture;
  cv::invertAffineTransform(toCrop, toPicture);
  const Crop crop{toPicture, zoom, box.angle, bgr.size()};
  const cv::Mat grey = characterGrey(upright);
  auto plates = cutGrey(grey, crop);
  // The polarity is misjudged on washed-out or dim plates whose ground
  // fills few whole columns: the other one is tried before giving up.
  if (plates.empty()) plates = cutGrey(255 - grey, crop);
  return plates;
}

// The layout puts the plate where the box is: the same centre along the
// plate and about the same width.
bool isNearlyBox(const cv::RotatedRect& layout, const cv::RotatedRect& box) {
  const double width = box.size.width;
  const cv::Point2f shift = layout.center - box.center;
  const double angle = box.angle * CV_PI / 180;
  const double along = shift.x * std::cos(angle) + shift.y * std::sin(angle);
  return std::abs(along) < 0.04 * width &&
         std::abs(layout.size.width - width) < 0.08 * width;
}

}  // namespace

std::vector<SegmentedPlate> segmentPlate(const cv::Mat& bgr,
                                         const PlateCandidate& candidate) {
  auto plates = cutWithMargin(bgr, candidate.box, 1.08, 1.2);
  // A box found on part of the plate (a faded end, a shadow across it) cuts
  // characters off; a wider crop around it is tried before giving up.
  if (plates.empty()) plates = cutWithMargin(bgr, candidate.box, 1.4, 1.35);
  // The layout shows where the whole plate lies. Where that is not the box
  // (a plate cut short at one end, or lying inside a larger region), the
  // plate is cut again around where the layout puts it, up to twice, since
  // a layout fitted to part of a plate may itself fall short.
  cv::RotatedRect box = candidate.box;
  std::size_t newest = 0;  // the best cut of the latest crop
  for (int recut = 0; recut < 2 && newest < plates.size(); ++recut) {
    if (isNearlyBox(plates[newest].layoutBox, box)) break;
    box = plates[newest].layoutBox;
    newest = plates.size();
    auto again = cutWithMargin(bgr, box, 1.08, 1.2);
    plates.insert(plates.end(), std::make_move_iterator(again.begin()),
                  std::make_move_iterator(again.end()));
  }
  return plates;
}

namespace {

std::vector<SegmentedPlate> cutGrey(const cv::Mat& grey, const Crop& crop) {
  const int cropWidth = grey.cols;
  std::vector<Stroke> strokes = findStrokes(grey);
  if (strokes.size() < 3) return {};
  std::vector<double> heights;
  for (const Stroke& s : strokes) heights.push_back(s.height);
  const double strokeHeight = median(heights);
  std::erase_if(strokes, [&](const Stroke& s) {
    return std::abs(s.height - strokeHeight) > 0.22 * strokeHeight;
  });
  if (strokes.size() < 3) return {};
  std::sort(strokes.begin(), strokes.end(),
            [](const Stroke& a, const Stroke& b) { return a.centreX < b.centreX; });

  std::vector<double> tops, bottoms;
  for (const Stroke& s : strokes) {
    tops.push_back(s.top);
    bottoms.push_back(s.bottom);
  }
  const int top = std::max(0, static_cast<int>(median(tops)) - 1);
  const int bottom = std::min(kCropHeight, static_cast<int>(median(bottoms)) + 1);
  if (bottom - top < 6) return {};

  std::vector<SegmentedPlate> plates;
  for (LayoutFit fit : fitLayouts(strokes, strokeHeight, cropWidth)) {
    refineLayout(fit, strokes);
    scoreFit(fit, strokes);
    auto plate = cutAlong(fit, grey, top, bottom, crop);
    if (plate) plates.push_back(std::move(*plate));
  }
  return plates;
}

std::optional<SegmentedPlate> cutAlong(const LayoutFit& fit, const cv::Mat& grey,
                                       int top, int bottom, const Crop& crop) {
  SegmentedPlate plate;
  plate.matchedSlots = fit.slots;
  const cv::Rect whole(0, 0, grey.cols, grey.rows);
  for (int s = 0; s < kPlateCharacters; ++s) {
    const double width = kCharacterWidth * fit.scale * (s == 0 ? 1.2 : 1.15);
    const double centre = fit.offset + kSlotCentre[s] * fit.scale;
    cv::Rect cell(static_cast<int>(std::lround(centre - width / 2)), top,
                  std::max(2, static_cast<int>(std::lround(width))), bottom - top);
    cell &= whole;
    if (cell.width < 2) return std::nullopt;
    plate.characters.push_back(grey(cell).clone());
  }

  // The plate's upright size around its centre, in picture pixels (the
  // rectangle a labeller draws around a tilted plate).
  const double margin = 0.3 * (bottom - top);
  const double left = fit.offset - 0.42 * fit.scale;
  const double right = fit.offset + (kSlotCentre.back() + 0.42) * fit.scale;
  std::vector<cv::Point2f> centre = {{static_cast<float>((left + right) / 2),
                                      static_cast<float>((top + bottom) / 2.0)}};
  cv::transform(centre, centre, crop.toPicture);
  const double width = (right - left) / crop.zoom;
  const double height = (bottom - top + 2 * margin) / crop.zoom;
  plate.layoutBox = cv::RotatedRect(centre[0], cv::Size2f(static_cast<float>(width),
                                                           static_cast<float>(height)),
                                    crop.angle);
  plate.bounds = cv::Rect(static_cast<int>(std::lround(centre[0].x - width / 2)),
                          static_cast<int>(std::lround(centre[0].y - height / 2)),
                          static_cast<int>(std::lround(width)),
                          static_cast<int>(std::lround(height))) &
                 cv::Rect(cv::Point(0, 0), crop.pictureSize);
  if (plate.bounds.empty()) return std::nullopt;
  return plate;
}

}  // namespace

}  // namespace plate
