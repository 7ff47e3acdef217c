#include "plate-engine/src/PlateDetector.h"

#include "plate-engine/src/NetworkFile.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace plate {
namespace {

float sigmoid(float v) { return 1.0f / (1.0f + std::exp(-v)); }

}  // namespace

cv::Rect DetectedPlate::bounds() const {
  float left = corners[0].x, top = corners[0].y, right = left, bottom = top;
  for (const cv::Point2f& c : corners) {
    left = std::min(left, c.x), top = std::min(top, c.y);
    right = std::max(right, c.x), bottom = std::max(bottom, c.y);
  }
  return cv::Rect(cv::Point(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top))),
                  cv::Point(static_cast<int>(std::ceil(right)), static_cast<int>(std::ceil(bottom))));
}

std::vector<DetectedPlate> decodeDetections(const cv::Mat& output, float threshold,
                                            int inputHeight) {
  // output: 1 x 10 x rows x columns floats
  if (output.dims != 4 || output.size[1] != 10 || output.size[2] < 1)
    throw std::runtime_error("its output is not 10 channels of cells");
  const int rows = output.size[2], columns = output.size[3];
  // The model file decides the cells' size.
  const int stride = inputHeight / rows;
  const int cells = rows * columns;
  const float* data = output.ptr<float>();
  const auto at = [&](int channel, int y, int x) {
    return data[channel * cells + y * columns + x];
  };
  const float logitThreshold = std::log(threshold / (1.0f - threshold));
  std::vector<DetectedPlate> plates;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const float heat = at(0, y, x);
      if (heat < logitThreshold) continue;
      bool highest = true;
      for (int dy = -1; dy <= 1 && highest; ++dy)
        for (int dx = -1; dx <= 1 && highest; ++dx) {
          const int ny = y + dy, nx = x + dx;
          if ((dy || dx) && ny >= 0 && nx >= 0 && ny < rows && nx < columns &&
              at(0, ny, nx) > heat)
            highest = false;
        }
      if (!highest) continue;
      DetectedPlate plate;
      const float cx = (static_cast<float>(x) + 0.5f) * static_cast<float>(stride);
      const float cy = (static_cast<float>(y) + 0.5f) * static_cast<float>(stride);
      for (int k = 0; k < 4; ++k)
        plate.corners[static_cast<std::size_t>(k)] =
            cv::Point2f(cx + at(1 + 2 * k, y, x) * NetworkDetector::kUnit,
                        cy + at(2 + 2 * k, y, x) * NetworkDetector::kUnit);
      plate.score = sigmoid(heat);
      plate.doubleRow = sigmoid(at(9, y, x));
      plates.push_back(plate);
    }
  }
  std::sort(plates.begin(), plates.end(),
            [](const DetectedPlate& a, const DetectedPlate& b) { return a.score > b.score; });
  return plates;
}

NetworkDetector::NetworkDetector(const std::string& onnxFile, float threshold, int inputSide)
    : net_(loadNetwork(onnxFile)),
      threshold_(threshold),
      inputSide_(std::clamp(inputSide / kCoarsestStride * kCoarsestStride, kCoarsestStride,
                            kInputSize)) {
  // A network that gives no detections is refused here, not at each picture.
  try {
    detect(cv::Mat(kCoarsestStride, 4 * kCoarsestStride, CV_8UC3, cv::Scalar::all(0)));
  } catch (const cv::Exception& e) {
    throw std::runtime_error(onnxFile + ": cannot run on a picture (" + e.msg + ")");
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(onnxFile + ": " + e.what());
  }
}

std::vector<DetectedPlate> NetworkDetector::detect(const cv::Mat& bgr) const {
  if (bgr.empty()) return {};
  const double scale = static_cast<double>(inputSide_) / std::max(bgr.cols, bgr.rows);
  const cv::Size scaled(std::max(1, static_cast<int>(std::lround(bgr.cols * scale))),
                        std::max(1, static_cast<int>(std::lround(bgr.rows * scale))));
  // A wide or tall picture is not padded to the whole square: each side
  // keeps kBlackMargin of black beyond the picture (the network learnt from
  // letterboxed squares), rounded up to its coarsest stride.
  const auto fitted = [this](int side) {
    const int padded = side + kBlackMargin + kCoarsestStride - 1;
    return std::min(inputSide_, padded / kCoarsestStride * kCoarsestStride);
  };
  input_.create(fitted(scaled.height), fitted(scaled.width), CV_8UC3);
  input_.setTo(cv::Scalar::all(0));
  // Linear, as the network saw its training pictures scaled; also the
  // cheaper.
  cv::resize(bgr, input_(cv::Rect(cv::Point(0, 0), scaled)), scaled, 0, 0, cv::INTER_LINEAR);
  cv::dnn::blobFromImage(input_, blob_, 1.0 / 255.0);
  net_.setInput(blob_);
  std::vector<DetectedPlate> plates = decodeDetections(net_.forward(), threshold_, input_.rows);
  for (DetectedPlate& plate : plates)
    for (cv::Point2f& corner : plate.corners) corner *= static_cast<float>(1.0 / scale);
  return plates;
}

}  // namespace plate
