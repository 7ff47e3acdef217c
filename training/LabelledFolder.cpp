#include "training/LabelledFolder.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "common/gbk/Gbk.h"
#include "dataset/LabelsFile.h"

namespace training {

std::vector<LabelledPhoto> readLabelledFolder(const std::string& folder) {
  dataset::Labels labels;
  try {
    labels = dataset::readLabels(folder + "/labels.tsv");
  } catch (const std::exception& e) {
    throw std::runtime_error(gbk::toUtf8(e.what()));
  }
  for (const std::string& warning : labels.warnings)
    std::fprintf(stderr, "%s\n", gbk::toUtf8(warning).c_str());
  std::vector<LabelledPhoto> photos;
  for (const std::string& file : labels.files) {
    LabelledPhoto photo{labels.utf8Names.at(file), {}, labels.withSkippedRows.count(file) > 0};
    for (const dataset::Plate& plate : labels.byFile.at(file)) {
      PlateLabel label{gbk::toUtf8(plate.text), plate.colour, {}};
      if (plate.rect) {
        const dataset::Rect& r = *plate.rect;
        label.bounds = cv::Rect(cv::Point(r.left, r.top), cv::Point(r.right, r.bottom));
      }
      // The plate the file is named after comes first.
      const bool named = photo.file.rfind(label.text + ".", 0) == 0;
      if (named) photo.plates.insert(photo.plates.begin(), label);
      else photo.plates.push_back(label);
    }
    photos.push_back(std::move(photo));
  }
  return photos;
}

bool isScene(const LabelledPhoto& photo) {
  return std::any_of(photo.plates.begin(), photo.plates.end(),
                     [](const PlateLabel& label) { return !label.bounds.empty(); });
}

double overlapRatio(const cv::Rect& a, const cv::Rect& b) {
  const double both = (a & b).area();
  const double either = a.area() + b.area() - both;
  return either > 0 ? both / either : 0;
}

cv::RotatedRect plateInPicture(const PlateLabel& label) {
  const cv::Rect& b = label.bounds;
  return cv::RotatedRect(cv::Point2f(static_cast<float>(b.x + b.width / 2.0),
                                     static_cast<float>(b.y + b.height / 2.0)),
                         cv::Size2f(static_cast<float>(b.width), static_cast<float>(b.height)), 0);
}

}  // namespace training
