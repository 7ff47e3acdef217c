// Synthetic plates for training and for the engine's tests: a plate drawn
// to the real layout with fonts from Debian packages, set into a street-like
// scene with the distortions of real photographs (tilt, perspective, blur,
// noise, small size, JPEG loss).
#pragma once

#include "PlateLocator.h"

#include <opencv2/core.hpp>

#include <random>
#include <string>

namespace plate {

struct RenderedScene {
  cv::Mat bgr;
  cv::Rect plateBounds;  // where the plate lies in the scene
};

// A random plate number: a province, a letter, five letters and digits; on
// a yellow plate, now and then four and 学.
std::string randomPlateText(std::mt19937& random, bool yellow);

class PlateRenderer {
 public:
  // Throws std::runtime_error when a font cannot be loaded.
  PlateRenderer();
  ~PlateRenderer();
  PlateRenderer(const PlateRenderer&) = delete;
  PlateRenderer& operator=(const PlateRenderer&) = delete;

  // The flat plate face, 440 x 140 pixels (one per millimetre); text UTF-8.
  cv::Mat renderPlate(const std::string& text, PlateColour colour,
                      std::mt19937& random);

  // The plate in a scene; `distortion` from 0 (clean, frontal) to 1.
  RenderedScene renderScene(const std::string& text, PlateColour colour,
                            double distortion, std::mt19937& random);

 private:
  struct Fonts;
  Fonts* fonts_;
};

}  // namespace plate
