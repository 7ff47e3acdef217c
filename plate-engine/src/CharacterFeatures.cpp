/*
 * Scales a character to a fixed size and spreads its grey levels, then joins gradient histograms
 * and a small brightness grid into one row. The order and number of these values must match the
 * rows of a trained model.
 */
#include "CharacterFeatures.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <vector>

namespace plate {
namespace {

const cv::Size kNormalSize(20, 40);
const cv::Size kCoarseSize(8, 16);

const cv::HOGDescriptor& hog() {
  static const cv::HOGDescriptor descriptor(kNormalSize, cv::Size(10, 10),
                                            cv::Size(5, 5), cv::Size(5, 5), 9);
  return descriptor;
}

}  // namespace

int characterFeatureCount() {
  // HOG gives 3 x 7 block positions of 4 cells with 9 bins, 756 values; the 8 x 16 grid adds 128,
  // so 884.
  return static_cast<int>(hog().getDescriptorSize()) + kCoarseSize.area();
}

cv::Mat characterFeatures(const cv::Mat& character) {
  cv::Mat normal;
  const bool shrinking = character.rows > kNormalSize.height;
  cv::resize(character, normal, kNormalSize, 0, 0,
             shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
  cv::normalize(normal, normal, 0, 255, cv::NORM_MINMAX);

  std::vector<float> values;
  hog().compute(normal, values);
  cv::Mat coarse;
  cv::resize(normal, coarse, kCoarseSize, 0, 0, cv::INTER_AREA);
  for (int y = 0; y < coarse.rows; ++y)
    for (int x = 0; x < coarse.cols; ++x)
      values.push_back(coarse.at<unsigned char>(y, x) / 255.0f);
  // The copy (true) is needed because values is gone after the return.
  return cv::Mat(values, true).reshape(1, 1);
}

}  // namespace plate
