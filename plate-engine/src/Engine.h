// The engine behind the five library functions: what each kind of call
// searches, and the result in the form the caller receives it.
#pragma once

#include "Picture.h"
#include "PlateReader.h"

#include <opencv2/core.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace plate {

struct Recognition {
  std::string text;     // GBK; empty when no plate was read
  cv::Rect bounds;      // in pixels of the picture as the caller has it
  int confidence = 0;   // 0..100
};

class Engine {
 public:
  explicit Engine(const std::string& modelFolder);

  // The GBK province character used when a plate's own cannot be read.
  void setProvincePrefix(std::string_view gbkPrefix);

  // A picture file by mode code: 5, 11 and 12 also read each half of a
  // two-field frame; every code searches the whole picture.
  Recognition recogniseFile(std::string_view gbkPath, int modeCode) const;
  Recognition recognisePicture(const Picture& picture, int modeCode) const;

  // A picture file, searching the region left, top, right, bottom (file
  // pixels) first and the whole picture when the region holds no plate.
  Recognition recogniseFileInRegion(std::string_view gbkPath,
                                    const cv::Rect& region) const;

  // The 768 x 288 frame of bottom-up BGR rows.
  Recognition recogniseFrame(const unsigned char* pixels) const;

 private:
  std::optional<PlateReading> readWithFields(const cv::Mat& bgr) const;
  Recognition finish(const std::optional<PlateReading>& reading,
                     double scale) const;

  PlateReader reader_;
};

}  // namespace plate
