// Reading a plate in a picture: candidates from the locator, each cut into
// characters and classified; the candidate read with the most confidence
// wins.
#pragma once

#include "CharacterClassifier.h"
#include "PlateLocator.h"

#include <opencv2/core.hpp>

#include <optional>
#include <string>

namespace plate {

struct PlateReading {
  std::string text;      // UTF-8
  cv::Rect bounds;       // in pixels of the picture read
  double confidence = 0; // the lowest character probability, 0..1
  double score = 0;      // for choosing between readings
};

class PlateReader {
 public:
  // Loads province.yml.gz and character.yml.gz from the folder.
  explicit PlateReader(const std::string& modelFolder);

  // The province character used when the plate's own cannot be read with
  // confidence; empty for none.
  void setFallbackProvince(std::string utf8Character);

  std::optional<PlateReading> read(const cv::Mat& bgr) const;

 private:
  std::optional<PlateReading> readCharacters(
      const std::vector<cv::Mat>& characters, PlateColour colour) const;

  CharacterClassifier provinces_;
  CharacterClassifier characters_;
  std::string fallbackProvince_;
};

}  // namespace plate
