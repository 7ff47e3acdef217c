// A Windows icon through Qt's ICO reader: the first (largest listed) image.
#pragma once

#include "common/FilePath.h"

#include <QImage>
#include <cstddef>
#include <string>

class QPainter;
class QRect;

namespace platform {

class TIcon {
 public:
  // Throws common::Exception naming the file and Qt's reason. A failed
  // load leaves the picture as it was.
  void LoadFromFile(const common::FilePath& file);
  void LoadFromMemory(const unsigned char* data, std::size_t size, const std::string& gbkName = "");

  bool Empty() const { return image_.isNull(); }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  const QImage& Image() const { return image_; }

  void Draw(QPainter& painter, const QRect& rect) const;

 private:
  QImage image_;
};

}  // namespace platform
