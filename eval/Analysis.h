// Where an engine goes wrong: each image's failure class, the figures per
// plate colour, the characters it confuses most, its call times and its
// exact reads against its confidence.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "eval/Results.h"

namespace eval {

// For a scored image that was not read exactly: "not answered",
// "elsewhere" (answered away from every labelled rectangle), "province" (only
// the first character wrong), "one character" (one other letter or digit
// wrong, missing or extra), "more"; none otherwise.
std::optional<std::string> failureClass(const ImageResult& image);

// The colours of the labels, in the order reports show them; others follow.
inline const std::vector<std::string> kPlateColours = {"blue", "yellow", "green", "white",
                                                       "black"};

// The summary of the images whose first labelled plate has each colour
// ("" for those without a colour).
std::map<std::string, Summary> summaryByColour(const std::vector<ImageResult>& images);

struct Confusion {
  std::string truth, read;  // one GBK character each
  int count = 0;
};

// Substitutions between the labelled plate and a read of the same length,
// most frequent first, at most limit of them.
std::vector<Confusion> confusions(const std::vector<ImageResult>& images, size_t limit = 10);

// The calls' times (cold ones apart) counted in bins of width binMs from 0.
struct Histogram {
  double binMs = 1;
  std::vector<int> counts;
};
Histogram latencyHistogram(const std::vector<ImageResult>& images, size_t bins = 20);

// Per distinct confidence c, the share of answered scored images with a
// confidence of c or more that were read exactly, and how many those are;
// highest confidence first.
struct CurvePoint {
  int32_t confidence = 0;
  double exactShare = 0;
  int images = 0;
};
std::vector<CurvePoint> accuracyByConfidence(const std::vector<ImageResult>& images);

}  // namespace eval
