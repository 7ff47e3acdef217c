// Finding where plates may be: regions of plate blue, yellow or green whose
// shape is that of a plate, and dense rows of edges (white and black plates
// among them), found on a reduced copy of the picture.
#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace plate {

enum class PlateColour { Blue, Yellow, Green };

struct PlateCandidate {
  cv::RotatedRect box;  // in pixels of the picture searched
  PlateColour colour = PlateColour::Blue;  // yellow plates may end in 学
};

// Candidates in the picture, the most plate-like first.
std::vector<PlateCandidate> findPlateCandidates(const cv::Mat& bgr);

}  // namespace plate
