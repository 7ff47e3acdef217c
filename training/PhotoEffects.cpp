/*
 * Both effects change an 8-bit BGR picture in place: they compute in floating point and saturate
 * on the way back, one adding a bright spot, the other multiplying by a gain and a tint. The
 * caller's generator supplies the random numbers, so its state decides the result.
 */
#include "training/PhotoEffects.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace training {
namespace {

double uniform(std::mt19937& random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}

}  // namespace

void addGlare(cv::Mat& bgr, const cv::Rect& plate, std::mt19937& random) {
  const cv::Point2d centre(plate.x + plate.width * uniform(random, 0, 1),
                           plate.y + plate.height * uniform(random, -0.2, 1.2));
  const double radius = plate.width * uniform(random, 0.15, 0.5);
  const double strength = uniform(random, 90, 230);
  cv::Mat spot(bgr.size(), CV_32F);
  for (int y = 0; y < spot.rows; ++y) {
    auto* row = spot.ptr<float>(y);
    for (int x = 0; x < spot.cols; ++x) {
      // The spot is flattened: at one radius sideways, or 0.6 of it up or down, the added light
      // has fallen to strength / e, about 37 %.
      const double dx = (x - centre.x) / radius, dy = (y - centre.y) / (radius * 0.6);
      row[x] = static_cast<float>(strength * std::exp(-(dx * dx + dy * dy)));
    }
  }
  cv::Mat spot3, image;
  cv::merge(std::vector<cv::Mat>{spot, spot, spot}, spot3);
  bgr.convertTo(image, CV_32FC3);
  image += spot3;
  image.convertTo(bgr, CV_8UC3);  // saturates at white
}

void addNightLight(cv::Mat& bgr, const cv::Mat& plateMask, std::mt19937& random) {
  const int cast = std::uniform_int_distribution<int>(0, 2)(random);
  const cv::Scalar tint = cast == 0   ? cv::Scalar(0.55, 0.8, 1.15)   // sodium
                          : cast == 1 ? cv::Scalar(1.15, 0.95, 0.75)  // cold blue
                                      : cv::Scalar(0.8, 1.1, 0.85);   // green
  const double darkness = uniform(random, 0.2, 0.5);
  const double plateLift = uniform(random, 1.3, 2.5);  // the plate in the headlights
  cv::Mat image, gain;
  bgr.convertTo(image, CV_32FC3);
  // Mask 0 becomes gain 1 and mask 255 becomes plateLift: for a lift of 2, 255 * (1 / 255) + 1 =
  // 2.
  plateMask.convertTo(gain, CV_32F, (plateLift - 1) / 255.0, 1);
  cv::GaussianBlur(gain, gain, cv::Size(0, 0), 3);
  cv::Mat gain3;
  cv::merge(std::vector<cv::Mat>{gain, gain, gain}, gain3);
  image = image.mul(gain3);
  // With darkness 0.3 and a lift of 2 the plate ends at 0.6 of its tinted level, its surroundings
  // at 0.3.
  cv::multiply(image, tint * darkness, image);
  image.convertTo(bgr, CV_8UC3);
}

}  // namespace training
