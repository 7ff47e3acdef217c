// Plate-free pictures for measuring how often an engine reads a plate where
// there is none: a plate is covered by the patch of picture just above it.
#pragma once

#include "training/LabelledFolder.h"

#include <opencv2/core.hpp>

namespace training {

// Covers the plate whose extent in the picture is `plate`, widened a little
// for its frame, with the picture just above it; when that would leave the
// picture, with the part of the picture below it, or else the part above it
// that lies within it. False when neither holds any of the picture.
bool coverPlate(cv::Mat& bgr, const cv::Rect& plate);

enum class SceneCover {
  Covered,
  NotAScene,      // a crop: the picture is all plate
  CannotCover,    // a row of it was skipped or a plate has no room around it
};

// Covers every labelled plate of the photo's picture.
SceneCover coverScene(const LabelledPhoto& photo, cv::Mat& bgr);

// What a tool says after a picture's name when it leaves it out for
// SceneCover::CannotCover.
inline constexpr const char* kLeftOutUncovered =
    "a plate of it is not known or has no room to be covered; left out";

}  // namespace training
