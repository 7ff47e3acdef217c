#include "training/CoverPlate.h"

#include <opencv2/imgproc.hpp>

namespace training {

bool coverPlate(cv::Mat& bgr, const cv::Rect& plate) {
  const int padX = plate.width / 10 + 2, padY = plate.height / 4 + 2;
  const cv::Rect whole(0, 0, bgr.cols, bgr.rows);
  const cv::Rect area = cv::Rect(plate.x - padX, plate.y - padY, plate.width + 2 * padX,
                                 plate.height + 2 * padY) &
                        whole;
  if (area.empty()) return false;
  const cv::Rect above = area - cv::Point(0, area.height), below = area + cv::Point(0, area.height);
  cv::Rect patch = above;
  if (patch.y < 0) patch = !(below & whole).empty() ? below & whole : above & whole;
  if (patch.empty()) return false;
  cv::Mat cover;
  cv::resize(bgr(patch), cover, area.size());
  cover.copyTo(bgr(area));
  return true;
}

SceneCover coverScene(const LabelledPhoto& photo, cv::Mat& bgr) {
  if (!isScene(photo)) return SceneCover::NotAScene;
  if (photo.rowSkipped) return SceneCover::CannotCover;
  for (const PlateLabel& label : photo.plates)
    if (label.bounds.empty() || !coverPlate(bgr, plateInPicture(label).boundingRect()))
      return SceneCover::CannotCover;
  return SceneCover::Covered;
}

}  // namespace training
