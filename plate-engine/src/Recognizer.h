// The stages in a row: the detector's likeliest plates are rectified, read
// and judged, and the best verdict wins. A plate whose verdict is unsure is
// read again where the close detector finds it in the region around it,
// then in three other views (EngineSettings), until one is sure.
#pragma once

#include "plate-engine/src/EngineSettings.h"
#include "plate-engine/src/PlateDetector.h"
#include "plate-engine/src/PlateReader.h"
#include "plate-engine/src/Verdict.h"

#include <opencv2/core.hpp>

#include <optional>
#include <string>
#include <vector>

namespace plate {

struct PlateResult {
  std::string text;  // UTF-8
  double score = 0;  // the verdict's, 0..1
  cv::Rect bounds;   // in pixels of the picture searched
};

class Recognizer {
 public:
  // The stages are the caller's and must outlive the recognizer. The close
  // detector searches the region around a plate (EngineSettings::lookAgain*).
  Recognizer(const PlateDetector& detector, const PlateDetector& closeDetector,
             const PlateReader& reader, const EngineSettings& settings);

  std::optional<PlateResult> recognise(const cv::Mat& bgr) const;

 private:
  struct View {
    DetectedPlate plate;
    bool doubleRow = false;
    cv::Rect bounds;  // reported for the plate read from this view
  };

  // The plate as detected, in the layout the detector gives it.
  View asDetected(const DetectedPlate& plate) const;
  std::optional<Verdict> read(const cv::Mat& bgr, const View& view) const;
  std::vector<View> otherViews(const cv::Mat& bgr, const View& detected) const;
  std::optional<PlateResult> readPlate(const cv::Mat& bgr, const DetectedPlate& plate) const;
  std::optional<DetectedPlate> lookAgain(const cv::Mat& bgr, const DetectedPlate& plate) const;

  const PlateDetector& detector_;
  const PlateDetector& closeDetector_;
  const PlateReader& reader_;
  EngineSettings settings_;
};

}  // namespace plate
