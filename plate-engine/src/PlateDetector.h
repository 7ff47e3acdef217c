// The detector stage: where the plates of a picture lie, each with its four
// corners and its layout.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <array>
#include <string>
#include <vector>

namespace plate {

struct DetectedPlate {
  // Top-left, top-right, bottom-right, bottom-left, in picture pixels.
  std::array<cv::Point2f, 4> corners;
  float score = 0;          // 0..1
  float doubleRow = 0;      // probability that the plate has two rows

  cv::Rect bounds() const;  // the upright rectangle that holds the corners
};

class PlateDetector {
 public:
  virtual ~PlateDetector() = default;
  // The plates found, likeliest first.
  virtual std::vector<DetectedPlate> detect(const cv::Mat& bgr) const = 0;
};

// detector.onnx: the picture letterboxed into a kInputSize square (longer
// side scaled to it, at the top left, the rest black, the square cut short
// where the black is wider than kBlackMargin); for each cell of its output
// (a square whose side is the input's height over the output's), the heat
// of a plate's centre, its corners as offsets from the cell's centre in kUnit
// pixels, and its two-row logit.
class NetworkDetector : public PlateDetector {
 public:
  static constexpr int kInputSize = 384;
  static constexpr int kCoarsestStride = 32;
  // Black kept beyond a wide or tall picture. The network learnt with more
  // (letterboxed squares), but the validation parts read as well with 16
  // rows as with 64, and each row costs time in every layer.
  static constexpr int kBlackMargin = 16;
  static constexpr float kUnit = 16.0f;

  // Throws std::runtime_error naming the file and the reason, also when the
  // network's output is not a detector's. The picture's longer side is
  // scaled to inputSide (a multiple of kCoarsestStride, at most kInputSize,
  // the side the network learnt at).
  NetworkDetector(const std::string& onnxFile, float threshold, int inputSide = kInputSize);
  std::vector<DetectedPlate> detect(const cv::Mat& bgr) const override;

 private:
  mutable cv::dnn::Net net_;  // forward() is not const
  // The letterboxed input and its blob, kept from call to call, so that
  // their memory is not allocated afresh for each picture.
  mutable cv::Mat input_, blob_;
  float threshold_;
  int inputSide_;
};

// The plates in one output of the network (10 x rows x columns) for an
// input inputHeight pixels high, in input pixels: each cell whose heat is
// at least the threshold and the highest of its 3 x 3 neighbourhood.
// Throws std::runtime_error for an output of another shape.
std::vector<DetectedPlate> decodeDetections(const cv::Mat& output, float threshold,
                                            int inputHeight);

}  // namespace plate
