// What each of the library's calls searches, over the recognizer, and the
// result in the form the caller receives it: the two fields of mode codes
// 5, 11 and 12, the region of the high-resolution call first, the bottom-up
// frame, and rectangles in the file's own pixels.
#pragma once

#include "plate-engine/src/Picture.h"
#include "plate-engine/src/Recognizer.h"

#include <opencv2/core.hpp>

#include <string>
#include <string_view>

namespace plate {

struct Recognition {
  std::string text;     // GBK; empty when no plate was read
  cv::Rect bounds;      // in pixels of the picture as the caller has it
  int confidence = 0;   // 0..100, from the verdict's score
};

class Engine {
 public:
  // The recognizer is the caller's and must outlive the engine.
  explicit Engine(const Recognizer& recognizer);

  // A picture file by mode code: 5, 11 and 12 also read each half of a
  // two-field frame; every code searches the whole picture.
  Recognition recogniseFile(std::string_view gbkPath, int modeCode) const;
  Recognition recognisePicture(const Picture& picture, int modeCode) const;

  // A picture file, searching the region left, top, right, bottom (file
  // pixels) first and the whole picture when the region holds no plate.
  Recognition recogniseFileInRegion(std::string_view gbkPath, const cv::Rect& region) const;

  // The 768 x 288 frame of bottom-up BGR rows.
  Recognition recogniseFrame(const unsigned char* pixels) const;

 private:
  std::optional<PlateResult> readWithFields(const cv::Mat& bgr) const;
  Picture load(std::string_view gbkPath) const;

  const Recognizer& recognizer_;
  // The last picture's pixels, decoded into again when the next picture is a
  // JPEG of the same size, as a camera's pictures are: fresh memory costs a
  // page fault for every 4 KB. Large pictures are not kept.
  mutable cv::Mat lastPixels_;
};

}  // namespace plate
