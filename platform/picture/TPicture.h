// The image control's picture: loads a file with the reader its extension
// picks and stretches whatever it holds over the control.
#pragma once

#include "common/FilePath.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/picture/TGraphic.h"

class QPainter;
class QRect;

namespace platform {

class TBitmap;

class TPicture {
 public:
  TPicture();
  ~TPicture();

  // bmp, jpg, jpeg, png, ico, wmf, emf in any case. Throws common::Exception:
  // "Unknown picture file extension (.%s)", or the reader's own message. A
  // failed load keeps the previous picture.
  void LoadFromFile(const common::FilePath& file);

  // Makes the picture a bitmap: another kind of picture is replaced by an
  // empty bitmap; a bitmap already there stays.
  TBitmap& Bitmap();

  bool Empty() const;
  int Width() const;
  int Height() const;
  const TGraphic* Graphic() const { return graphic_.get(); }

  // Stretches the picture over rect, smooth scaling. Never throws. A picture
  // whose draw failed is not drawn again until it is loaded or its bitmap
  // taken for a change.
  void Draw(QPainter& painter, const QRect& rect);
  // The failure found by the last draws (a damaged JPEG), once.
  std::optional<std::string> TakeDrawError();

 private:
  std::unique_ptr<TGraphic> graphic_;
  std::optional<std::string> drawError_;
  bool drawFailed_ = false;
};

// The bytes of the file name after its last ".", none when it has no ".".
std::string PictureExtension(const std::string& gbkPath);

}  // namespace platform
