// Synthetic plates for training and for the engine's tests: a plate drawn
// to the real layout with fonts from Debian packages, set into a street-like
// scene with the distortions of real photographs (tilt, perspective, blur,
// noise, small size, JPEG loss, and for the kinds API glare and night
// light too).
#pragma once

#include "dataset/PlateKind.h"
#include "training/PlateLayout.h"

#include <opencv2/core.hpp>

#include <array>

#include <random>
#include <string>
#include <vector>

namespace training {

// The two colours of the classic plates.
enum class PlateColour { Blue, Yellow };

// Top-left, top-right, bottom-right, bottom-left.
using PlateCorners = std::array<cv::Point2f, 4>;

struct RenderedScene {
  cv::Mat bgr;
  cv::Rect plateBounds;  // where the plate lies in the scene
  PlateCorners corners;  // the plate's corners in the scene
};

class PlateRenderer {
 public:
  // Throws std::runtime_error when a font cannot be loaded.
  PlateRenderer();
  ~PlateRenderer();
  PlateRenderer(const PlateRenderer&) = delete;
  PlateRenderer& operator=(const PlateRenderer&) = delete;

  // The flat blue or yellow plate face, 440 x 140 pixels (one per
  // millimetre), as the character classifiers are trained on; text UTF-8.
  cv::Mat renderPlate(const std::string& text, PlateColour colour,
                      std::mt19937& random);

  // That plate in a scene; `distortion` from 0 (clean, frontal) to 1.
  RenderedScene renderScene(const std::string& text, PlateColour colour,
                            double distortion, std::mt19937& random);

  // The flat face of a plate of any kind, at its layout's size, with frame
  // and rivets; text UTF-8 in reading order (upper row first).
  cv::Mat renderPlate(dataset::PlateKind kind, const std::string& text, std::mt19937& random);

  // That plate in a scene, with glare and night light now and then besides
  // the distortions above.
  RenderedScene renderScene(dataset::PlateKind kind, const std::string& text, double distortion,
                            std::mt19937& random);

 private:
  struct Fonts;
  Fonts* fonts_;

  void drawCharacters(cv::Mat& plate, const PlateLayout& layout,
                      const std::vector<cv::Scalar>& inks, const cv::Scalar& dotInk,
                      const std::string& text, std::mt19937& random);
  RenderedScene placeInScene(const cv::Mat& plate, double distortion, bool photoEffects,
                             std::mt19937& random);
};

}  // namespace training
