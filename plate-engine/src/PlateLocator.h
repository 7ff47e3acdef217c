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

// The search of one picture in two steps: regions of plate colour first,
// then, where those hold no plate, the rest.
class PlateSearch {
 public:
  // May share the pixels of `bgr`, which must outlive the search.
  explicit PlateSearch(const cv::Mat& bgr);

  // Regions of plate blue, yellow or green, the most plate-like first.
  std::vector<PlateCandidate> byColour();

  // Regions that are none of `found`: dense rows of edges (plates whose
  // colour is lost to light or dirt, white and black plates), then faint
  // blue and yellow (dusk, haze, glare, shade).
  std::vector<PlateCandidate> byEdgesAndFaintColour(const std::vector<PlateCandidate>& found);

 private:
  cv::Mat small_, hsv_;  // the reduced copy searched
  double toPicture_ = 1;
};

// Candidates of both steps, the most plate-like first.
std::vector<PlateCandidate> findPlateCandidates(const cv::Mat& bgr);

}  // namespace plate
