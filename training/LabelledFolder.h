// A labelled folder of real pictures: labels.tsv beside them, read as
// platebench-eval reads it (dataset/LabelsFile.h: a malformed row is skipped
// with a warning on standard error, a rotated rectangle is taken as it lies
// in the picture). Its parts are those of dataset/FolderPart.h.
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace training {

struct PlateLabel {
  std::string text;    // UTF-8
  std::string colour;  // "blue", "yellow", ...
  // Where the plate lies in the picture (a turned plate: the rectangle that
  // holds it); empty where the picture is the plate itself.
  cv::Rect bounds;
};

struct LabelledPhoto {
  std::string file;    // UTF-8 name inside the folder
  std::vector<PlateLabel> plates;
  bool rowSkipped = false;  // a malformed row named it: a plate may be missing
};

// True when a plate of it has its rectangle: a crop is all plate.
bool isScene(const LabelledPhoto& photo);

// Throws std::runtime_error naming the file when labels.tsv cannot be read.
std::vector<LabelledPhoto> readLabelledFolder(const std::string& folder);

double overlapRatio(const cv::Rect& a, const cv::Rect& b);  // intersection / union

// The labelled plate as it lies in the picture, upright within its bounds.
cv::RotatedRect plateInPicture(const PlateLabel& label);

}  // namespace training
