// Light that real photographs of plates show and a flat rendering lacks:
// glare (the sun or a lamp caught in the plate's film) and night light
// (a dark scene with a colour cast, the retroreflective plate bright in
// the headlights).
#pragma once

#include <opencv2/core.hpp>

#include <random>

namespace training {

// A soft bright spot around a point near `plate`, washing it towards white.
void addGlare(cv::Mat& bgr, const cv::Rect& plate, std::mt19937& random);

// Darkens the scene and tints it (sodium orange, cold blue or the green of
// some street lamps); the plate (mask non-zero) stays brighter than around it.
void addNightLight(cv::Mat& bgr, const cv::Mat& plateMask, std::mt19937& random);

}  // namespace training
