// A JPEG picture over libjpeg-turbo. The file is read whole at load, where
// only its header is checked; the pixels are decoded at the first draw.
#pragma once

#include "common/FilePath.h"

#include <QImage>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QRect;

namespace platform {

class TJPEGImage {
 public:
  // Throws common::Exception: the file's own reasons, the name with
  // libjpeg's text and "JPEG error #%d" for a header libjpeg rejects, or a
  // message for a picture over 256 MiB or of too many scans. A failed load
  // leaves the picture as it was.
  void LoadFromFile(const common::FilePath& file);
  void LoadFromMemory(const unsigned char* data, std::size_t size,
                      const std::string& gbkName = "");

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return data_.empty(); }
  bool Grayscale() const { return grayscale_; }

  // Decodes on the first call, at full size: 24-bit pixels, or 8-bit palette
  // pixels for greyscale. Damage keeps what was decoded and is never retried.
  const QImage& Image();

  // Stretches the picture over rect with smooth scaling. Never throws.
  void Draw(QPainter& painter, const QRect& rect);

  // The decoding error ("JPEG error #%d") of the first draw, once.
  std::optional<std::string> TakeDrawError();

 private:
  void Load(std::vector<unsigned char> bytes, const std::string& gbkName);
  void Decode();

  std::vector<unsigned char> data_;
  int width_ = 0;
  int height_ = 0;
  bool grayscale_ = false;
  bool decoded_ = false;
  QImage image_;
  std::optional<std::string> drawError_;
};

}  // namespace platform
