// A detected plate rectified in its layout and read.
//
// A province read with an office letter that it does not issue
// (dataset/IssuingOffices.h) is replaced by the likeliest province that
// issues it, among the reader's alternatives for the first character.
//
// Armed police plates (WJ粤12345) print their province at half height,
// too small for the reader at the plate's own scale: it reads that a
// province stands there, but not which. A single-row reading that is an
// armed police plate's text (dataset/PlateKind.h) therefore has its
// province, and that province's probability, read again from the plate with
// the province enlarged (rectifySmallProvince), when that view begins with a
// province.
#pragma once

#include "plate-engine/src/PlateDetector.h"
#include "plate-engine/src/PlateReader.h"

#include <opencv2/core.hpp>

namespace plate {

Reading readRectified(const PlateReader& reader, const cv::Mat& bgr, const DetectedPlate& plate,
                      bool doubleRow);

}  // namespace plate
