/*
 * Holds one picture of any supported kind behind the TGraphic interface. LoadFromFile picks the
 * class by the file name's extension, and Bitmap gives direct access to a bitmap, making an empty
 * one if needed. Draw turns an exception into a kept message and then draws nothing more until a
 * load succeeds or Bitmap is called; TakeDrawError hands the message over.
 */
#include "platform/picture/TPicture.h"

#include <algorithm>

#include "common/Exception.h"
#include "common/gbk/AsciiCase.h"
#include "platform/bitmap/TBitmap.h"
#include "platform/jpeg/TJPEGImage.h"
#include "platform/metafile/TMetafile.h"
#include "platform/picture/TIcon.h"
#include "platform/png/TPNGObject.h"

namespace platform {
namespace {

// If the reader throws, the new graphic is destroyed here, before the picture's own members have
// been touched.
template <class Picture>
std::unique_ptr<TGraphic> load(const common::FilePath& file) {
  auto graphic = std::make_unique<GraphicOf<Picture>>();
  graphic->Get().LoadFromFile(file);
  return graphic;
}

}  // namespace

std::string PictureExtension(const std::string& gbkPath) {
  // Neither "/" nor "." is ever the second byte of a GBK character.
  const std::size_t nameStart = gbkPath.rfind('/') + 1;  // npos + 1 == 0
  const std::size_t dot = gbkPath.rfind('.');
  // A dot in a folder name does not count: "a.b/c" has its dot at 1 but its name starts at 4, so
  // the result is empty.
  if (dot == std::string::npos || dot < nameStart) return "";
  return gbkPath.substr(dot + 1);
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const common::FilePath& file) {
  const std::string extension = PictureExtension(file.gbk);
  // Lower case serves only the comparison; the error message shows the extension as written.
  const std::string kind = gbk::asciiLower(extension);
  std::unique_ptr<TGraphic> loaded;
  if (kind == "bmp") loaded = load<TBitmap>(file);
  else if (kind == "jpg" || kind == "jpeg") loaded = load<TJPEGImage>(file);
  else if (kind == "png") loaded = load<TPNGObject>(file);
  else if (kind == "ico") loaded = load<TIcon>(file);
  else if (kind == "wmf" || kind == "emf") loaded = load<TMetafile>(file);
  else throw common::Exception("Unknown picture file extension (." + extension + ")");
  graphic_ = std::move(loaded);
  drawError_.reset();
  drawFailed_ = false;
}

TBitmap& TPicture::Bitmap() {
  // Null both when there is no picture and when it is of another kind. The reference returned
  // below dies with the graphic, so a later successful load ends it.
  auto* bitmap = dynamic_cast<GraphicOf<TBitmap>*>(graphic_.get());
  if (!bitmap) {
    auto fresh = std::make_unique<GraphicOf<TBitmap>>();
    // Taken before the move empties fresh; the object itself does not move, so the pointer stays
    // good.
    bitmap = fresh.get();
    graphic_ = std::move(fresh);
    drawError_.reset();
  }
  drawFailed_ = false;  // the caller may change the pixels
  return bitmap->Get();
}

bool TPicture::Empty() const { return !graphic_ || graphic_->Empty(); }
int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::Draw(QPainter& painter, const QRect& rect) {
  if (!graphic_ || drawFailed_) return;
  try {
    graphic_->Draw(painter, rect);
  } catch (const std::exception& e) {  // a paint must never throw
    drawError_ = e.what();
    drawFailed_ = true;
  }
}

std::optional<std::string> TPicture::TakeDrawError() {
  std::optional<std::string> error;
  // The swap leaves drawError_ empty, which is why an error is given only once.
  error.swap(drawError_);
  // A caught exception goes first; an error kept by the graphic itself then waits for the next
  // call.
  if (!error && graphic_) error = graphic_->TakeDrawError();
  return error;
}

}  // namespace platform
