// Two reader networks of one design, trained from different seeds, misread
// different plates. The second reads a plate only when the first reads no
// character or one below unsureBelow; the two are then read together: where
// both read as many characters, each character is the likeliest class of
// the two networks' likelihoods at their own likeliest columns for it,
// averaged; otherwise the columns' averaged likelihoods are decoded.
#pragma once

#include "plate-engine/src/PlateReader.h"

#include <opencv2/core.hpp>

#include <functional>
#include <string>
#include <vector>

namespace plate {

// A network's classes x columns likelihoods (softmaxed) for one plate.
using ColumnLikelihoods = std::function<cv::Mat()>;

Reading readWithSecondOpinion(const ColumnLikelihoods& first, const ColumnLikelihoods& second,
                              const std::vector<std::string>& alphabet, double unsureBelow);

// The reading of both networks' likelihoods, as above.
Reading readTogether(const cv::Mat& first, const cv::Mat& second,
                     const std::vector<std::string>& alphabet);

}  // namespace plate
