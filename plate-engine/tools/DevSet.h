// The labelled development photographs: labels.tsv beside them (UTF-8,
// tab-separated: file, plate, colour, left, top, right, bottom, rotation),
// and a fixed split that keeps about 30 % of them unseen by training.
// Rectangles labelled taller than wide are taken as width and height
// exchanged around the same centre.
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace plate {

struct PlateLabel {
  std::string text;    // UTF-8
  std::string colour;  // "blue", "yellow", ...
  cv::Rect bounds;
};

struct LabelledPhoto {
  std::string file;    // UTF-8 name inside the folder
  std::vector<PlateLabel> plates;
};

// Throws std::runtime_error naming the file when labels.tsv cannot be read.
std::vector<LabelledPhoto> readDevSet(const std::string& folder);

// True for the photographs kept apart from training, by a hash of the name.
bool isHeldOut(const std::string& fileName);

double overlapRatio(const cv::Rect& a, const cv::Rect& b);  // intersection / union

// The label that overlaps the rectangle most, or the one named like the file.
const PlateLabel& matchingLabel(const LabelledPhoto& photo, const cv::Rect& found);

}  // namespace plate
