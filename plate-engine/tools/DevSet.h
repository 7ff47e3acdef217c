// The labelled development photographs: labels.tsv beside them, read as
// platebench-eval reads it (eval/LabelsFile.h: a malformed row is skipped
// with a warning on standard error, a rotated rectangle is taken as it lies
// in the picture; plates without a rectangle are left out here), and a
// fixed split into three folds by a hash of the file name. Fold 0 (about
// 30 %) is kept unseen by the shipped models; the other folds serve
// cross-validation.
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace plate {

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
};

// Throws std::runtime_error naming the file when labels.tsv cannot be read.
std::vector<LabelledPhoto> readDevSet(const std::string& folder);

constexpr int kFolds = 3;

// 0, 1 or 2, holding about 30, 30 and 40 % of the photographs.
int foldOf(const std::string& fileName);

// True for the photographs that models trained with this fold held out
// never see.
bool isHeldOut(const std::string& fileName, int heldOutFold = 0);

double overlapRatio(const cv::Rect& a, const cv::Rect& b);  // intersection / union

// The labelled plate as it lies in the picture, upright within its bounds.
cv::RotatedRect plateInPicture(const PlateLabel& label);

}  // namespace plate
