// The rectifier stage: a detected plate warped from its four corners to the
// reader's kReaderWidth x kReaderHeight input. A single-row plate fills it,
// with a thin margin; a double-row plate's upper row (its province and
// letter) takes the left kUpperRowWidth columns and its lower row the
// rest, so that the reader reads both in reading order.
#pragma once

#include "plate-engine/src/PlateDetector.h"

#include <opencv2/core.hpp>

namespace plate {

inline constexpr int kReaderWidth = 128;
inline constexpr int kReaderHeight = 32;
inline constexpr int kUpperRowWidth = 40;

// BGR, kReaderWidth x kReaderHeight.
cv::Mat rectify(const cv::Mat& bgr, const DetectedPlate& plate, bool doubleRow);

// An armed police plate (WJ粤12345) read with its half-height province
// enlarged: the province fills the first kSmallProvinceWidth columns at the
// input's full height, the five characters after it the rest, the way a
// single-row plate's province and characters are read.
inline constexpr int kSmallProvinceWidth = 18;
cv::Mat rectifySmallProvince(const cv::Mat& bgr, const DetectedPlate& plate);

// The plate with its corners moved outwards by the shares of its length and
// its height on each side (inwards for negative shares), in its own
// perspective.
DetectedPlate grown(const DetectedPlate& plate, float along, float across);

}  // namespace plate
