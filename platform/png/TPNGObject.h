// A PNG picture over libpng: the file is decoded whole at load.
#pragma once

#include "common/FilePath.h"

#include <QImage>
#include <cstddef>
#include <optional>
#include <string>

class QPainter;
class QRect;

namespace platform {

class TPNGObject {
 public:
  // Throws common::Exception naming the file and libpng's reason. A failed
  // load leaves the picture as it was. Pictures over 256 MiB are refused.
  void LoadFromFile(const common::FilePath& file);
  void LoadFromMemory(const unsigned char* data, std::size_t size,
                      const std::string& gbkName = "");

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool Empty() const { return image_.isNull(); }

  // Bits per pixel of the decoded picture: the file's depth (1, 2, 4 or 8)
  // for palette and greyscale files of up to 8 bits, else 24.
  int PixelDepth() const { return pixelDepth_; }
  // Palette and greyscale files of up to 8 bits give Format_Indexed8 with a
  // colour table of 256 entries, the rest Format_RGBA8888 (not premultiplied).
  const QImage& Image() const { return image_; }
  // True when the file holds an alpha channel (colour types 4 and 6).
  bool HasAlphaChannel() const { return alphaChannel_; }
  // The one colour a tRNS chunk makes fully transparent, if that is the
  // whole of the file's transparency.
  std::optional<QRgb> TransparentColor() const { return transparentColor_; }

  void Draw(QPainter& painter, const QRect& rect) const;

 private:
  QImage image_;
  int pixelDepth_ = 0;
  bool alphaChannel_ = false;
  std::optional<QRgb> transparentColor_;
};

}  // namespace platform
