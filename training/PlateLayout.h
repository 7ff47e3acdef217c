// Where each part of a plate is drawn, in millimetres (one pixel each), and
// in which colours: the plate's size, its character boxes, the separator
// dot and the mounting rivets, for every kind of plate.
#pragma once

#include "dataset/PlateKind.h"

#include <opencv2/core.hpp>

#include <optional>
#include <random>
#include <vector>

namespace training {

// A character's box; a character is scaled to the height and, unless it is
// narrow (such as 1), to the width. x is fractional as on the drawing.
struct CharacterBox {
  double x = 0;
  int y = 0, width = 0, height = 0;
};

struct PlateLayout {
  cv::Size size;
  int rows = 1;                     // 2: an upper row above the lower
  std::vector<CharacterBox> boxes;  // in reading order
  std::optional<cv::Point> dot;     // the separator dot's centre
  std::vector<cv::Point> rivets;
};

PlateLayout layoutOf(dataset::PlateKind kind);

// The colours of one plate, varied a little at random as paint, film and
// wear vary: the ground (a picture, for the green gradient and the yellow
// and green halves), the ink of each character, and the frame's colour.
struct PlatePaint {
  cv::Mat ground;  // BGR, the layout's size
  std::vector<cv::Scalar> inks;  // one per character box
  cv::Scalar frame;
};

PlatePaint paintOf(dataset::PlateKind kind, const PlateLayout& layout, std::mt19937& random);

}  // namespace training
