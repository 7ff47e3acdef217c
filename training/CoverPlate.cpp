#include "training/CoverPlate.h"

#include <opencv2/imgproc.hpp>

namespace training {

void coverPlate(cv::Mat& bgr, const cv::Rect& plate) {
  const int padX = plate.width / 10 + 2, padY = plate.height / 4 + 2;
  const cv::Rect whole(0, 0, bgr.cols, bgr.rows);
  const cv::Rect area = cv::Rect(plate.x - padX, plate.y - padY, plate.width + 2 * padX,
                                 plate.height + 2 * padY) &
                        whole;
  if (area.empty()) return;
  cv::Rect patch = area - cv::Point(0, area.height);
  if (patch.y < 0) patch = area + cv::Point(0, area.height);
  patch &= whole;
  if (patch.empty()) return;
  cv::Mat cover;
  cv::resize(bgr(patch), cover, area.size());
  cover.copyTo(bgr(area));
}

}  // namespace training
