#include "plate-engine/src/Rectifier.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace plate {
namespace {

// A part of the plate in plate coordinates (0..1 along and down, the
// margins outside), and the input columns it goes to.
struct Part {
  float u0, v0, u1, v1;
  int x0, x1;
};

const std::vector<Part> kSingleRow = {{-0.02f, -0.06f, 1.02f, 1.06f, 0, kReaderWidth}};
const std::vector<Part> kDoubleRow = {{0.18f, -0.03f, 0.82f, 0.38f, 0, kUpperRowWidth},
                                      {-0.02f, 0.33f, 1.02f, 1.03f, kUpperRowWidth, kReaderWidth}};
// On a 440 x 140 mm armed police plate the province stands at 127 to 165 mm
// along and 47 to 92 mm down (taken with a margin of about 6 mm), the five
// characters from 172 mm on.
const std::vector<Part> kSmallProvince = {
    {0.275f, 0.28f, 0.39f, 0.71f, 0, kSmallProvinceWidth},
    {0.38f, -0.06f, 1.02f, 1.06f, kSmallProvinceWidth, kReaderWidth}};

float distance(const cv::Point2f& a, const cv::Point2f& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// A part much larger than its columns is reduced by area first, so that the
// warp does not skip pixels: the neighbourhood of the part at twice the
// columns' size, and the part's corners moved into it.
cv::Mat reducedFor(const cv::Mat& bgr, std::vector<cv::Point2f>& part, int width) {
  const float length = std::max(distance(part[0], part[1]), distance(part[3], part[2]));
  // For 128 columns a part 1024 pixels long gives 256 / 1024 = 0.25, while one of up to 256 pixels
  // is warped from the picture as it is. The floor of 1 keeps a collapsed part from dividing by
  // zero.
  const double factor = 2.0 * width / std::max(length, 1.0f);
  if (factor >= 1) return bgr;
  float minX = part[0].x, minY = part[0].y, maxX = part[0].x, maxY = part[0].y;
  for (const cv::Point2f& p : part) {
    minX = std::min(minX, p.x), minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  }
  const int x0 = std::max(static_cast<int>(std::floor(minX)) - 2, 0);
  const int y0 = std::max(static_cast<int>(std::floor(minY)) - 2, 0);
  const int x1 = std::min(static_cast<int>(std::ceil(maxX)) + 2, bgr.cols);
  const int y1 = std::min(static_cast<int>(std::ceil(maxY)) + 2, bgr.rows);
  // The part lies wholly outside the picture. Its corners have not been changed yet, so they still
  // fit the full picture returned.
  if (x1 <= x0 || y1 <= y0) return bgr;
  const cv::Size size(std::max(1, static_cast<int>(std::lround((x1 - x0) * factor))),
                      std::max(1, static_cast<int>(std::lround((y1 - y0) * factor))));
  cv::Mat small;
  cv::resize(bgr(cv::Rect(x0, y0, x1 - x0, y1 - y0)), small, size, 0, 0, cv::INTER_AREA);
  // Taken from the rounded size, not from factor: 1001 pixels at 0.25 become 250, a scale of about
  // 0.24975, and the corners must follow the pixels really made.
  const float sx = static_cast<float>(size.width) / static_cast<float>(x1 - x0);
  const float sy = static_cast<float>(size.height) / static_cast<float>(y1 - y0);
  for (cv::Point2f& p : part)
    p = cv::Point2f((p.x - static_cast<float>(x0)) * sx, (p.y - static_cast<float>(y0)) * sy);
  return small;
}

cv::Mat warpedParts(const cv::Mat& bgr, const DetectedPlate& plate,
                    const std::vector<Part>& parts) {
  const std::vector<cv::Point2f> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<cv::Point2f> corners(plate.corners.begin(), plate.corners.end());
  const cv::Mat toPicture = cv::getPerspectiveTransform(square, corners);
  cv::Mat out(kReaderHeight, kReaderWidth, CV_8UC3, cv::Scalar::all(0));
  for (const Part& p : parts) {
    std::vector<cv::Point2f> part;
    cv::perspectiveTransform(
        std::vector<cv::Point2f>{{p.u0, p.v0}, {p.u1, p.v0}, {p.u1, p.v1}, {p.u0, p.v1}}, part,
        toPicture);
    const int width = p.x1 - p.x0;
    const cv::Mat source = reducedFor(bgr, part, width);
    const std::vector<cv::Point2f> target = {
        {0, 0},
        {static_cast<float>(width), 0},
        {static_cast<float>(width), static_cast<float>(kReaderHeight)},
        {0, static_cast<float>(kReaderHeight)}};
    cv::Mat columns = out(cv::Rect(p.x0, 0, width, kReaderHeight));
    cv::warpPerspective(source, columns, cv::getPerspectiveTransform(part, target),
                        columns.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  }
  return out;
}

}  // namespace

cv::Mat rectify(const cv::Mat& bgr, const DetectedPlate& plate, bool doubleRow) {
  return warpedParts(bgr, plate, doubleRow ? kDoubleRow : kSingleRow);
}

cv::Mat rectifySmallProvince(const cv::Mat& bgr, const DetectedPlate& plate) {
  return warpedParts(bgr, plate, kSmallProvince);
}

DetectedPlate grown(const DetectedPlate& plate, float along, float across) {
  const std::vector<cv::Point2f> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<cv::Point2f> corners(plate.corners.begin(), plate.corners.end());
  std::vector<cv::Point2f> moved;
  // With along = 0.1 the corners go to -0.1 and 1.1, so a plate 200 pixels long seen head-on
  // becomes 240 long.
  cv::perspectiveTransform(std::vector<cv::Point2f>{{-along, -across},
                                                    {1 + along, -across},
                                                    {1 + along, 1 + across},
                                                    {-along, 1 + across}},
                           moved, cv::getPerspectiveTransform(square, corners));
  DetectedPlate result = plate;
  std::copy(moved.begin(), moved.end(), result.corners.begin());
  return result;
}

}  // namespace plate
