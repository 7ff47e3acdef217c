#include "platform/bitmap/TBitmap.h"
#include "platform/canvas/StretchDraw.h"

#include "common/Exception.h"
#include "common/PictureLimits.h"
#include "common/ReadWholeFile.h"
#include "common/bmp/BmpDecoder.h"
#include "common/bmp/PixelRows.h"
#include "platform/bitmap/ShownImage.h"

#include <QPainter>
#include <QRect>

#include <utility>

namespace platform {
namespace {

bmp::PixelLayout layoutOf(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::pf1bit: return bmp::PixelLayout::Indexed1;
    case TPixelFormat::pf4bit: return bmp::PixelLayout::Indexed4;
    case TPixelFormat::pf8bit: return bmp::PixelLayout::Indexed8;
    case TPixelFormat::pf15bit: return bmp::PixelLayout::Rgb555;
    case TPixelFormat::pf16bit: return bmp::PixelLayout::Rgb565;
    case TPixelFormat::pf24bit: return bmp::PixelLayout::Bgr24;
    case TPixelFormat::pf32bit: return bmp::PixelLayout::Bgra32;
  }
  return bmp::PixelLayout::Bgr24;
}

}  // namespace

void TBitmap::LoadFromFile(const common::FilePath& file) {
  const std::vector<unsigned char> bytes = common::ReadWholeFile(file, common::kPictureLimits.maxBitmapFileBytes);
  LoadFromMemory(bytes.data(), bytes.size());
}

void TBitmap::LoadFromMemory(const unsigned char* data, std::size_t size) {
  bmp::Image decoded = bmp::decode(data, size);
  PixelsChanging();
  image_ = std::move(decoded);
}

TPixelFormat TBitmap::PixelFormat() const {
  switch (image_.layout) {
    case bmp::PixelLayout::Indexed1: return TPixelFormat::pf1bit;
    case bmp::PixelLayout::Indexed4: return TPixelFormat::pf4bit;
    case bmp::PixelLayout::Indexed8: return TPixelFormat::pf8bit;
    case bmp::PixelLayout::Rgb555: return TPixelFormat::pf15bit;
    case bmp::PixelLayout::Rgb565: return TPixelFormat::pf16bit;
    case bmp::PixelLayout::Bgr24: return TPixelFormat::pf24bit;
    case bmp::PixelLayout::Bgra32: return TPixelFormat::pf32bit;
  }
  return TPixelFormat::pf24bit;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  const bmp::PixelLayout target = layoutOf(format);
  if (target == image_.layout) return;
  if (bmp::isIndexed(target))
    throw common::Exception("Conversion to a palette pixel format is not supported");
  bmp::Image converted = bmp::blankImage(image_.width, image_.height, target);
  PixelsChanging();
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(image_.width));
  for (int y = 0; y < image_.height; ++y) {
    bmp::rowToArgb(image_.layout, image_.row(y), image_.width, image_.palette, argb.data());
    bmp::rowFromArgb(target, argb.data(), image_.width, converted.row(y));
  }
  image_ = std::move(converted);
}

void TBitmap::SetSize(int width, int height) {
  bmp::Image resized = bmp::blankImage(width, height, image_.layout);
  PixelsChanging();
  resized.palette = std::move(image_.palette);
  image_ = std::move(resized);
}

unsigned char* TBitmap::ScanLine(int row) {
  PixelsChanging();
  return const_cast<unsigned char*>(std::as_const(*this).ScanLine(row));
}

const unsigned char* TBitmap::ScanLine(int row) const {
  if (row < 0 || row >= image_.height) throw common::Exception("Scan line index out of range");
  return image_.row(row);
}

void TBitmap::argbRow(int y, std::uint32_t* line) const {
  bmp::rowToArgb(image_.layout, image_.row(y), image_.width, image_.palette, line);
  if (!Transparent) return;
  const std::uint32_t key = TransparentColor & 0x00FFFFFFu;
  for (int x = 0; x < image_.width; ++x)
    if ((line[x] & 0x00FFFFFFu) == key) line[x] = key;
}

QImage TBitmap::ToImage() const {
  if (Empty()) return {};
  return ArgbImage(image_.width, image_.height,
                   [this](int y, std::uint32_t* line) { argbRow(y, line); });
}

const QImage& TBitmap::Shown() const {
  if (shown_.isNull() || shownTransparent_ != Transparent ||
      shownTransparentColor_ != TransparentColor) {
    shown_ = QImage();  // the old copy goes before the new one is made
    shown_ = ShownImage(image_.width, image_.height,
                        [this](int y, std::uint32_t* line) { argbRow(y, line); });
    shownTransparent_ = Transparent;
    shownTransparentColor_ = TransparentColor;
  }
  return shown_;
}

void TBitmap::Draw(QPainter& painter, const QRect& target) const {
  if (Empty()) return;
  StretchDraw(painter, target, Shown());
}

}  // namespace platform
