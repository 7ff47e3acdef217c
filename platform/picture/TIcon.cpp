/*
 * Decodes an icon from memory with Qt's ICO reader and stretches it over a rectangle when drawn.
 * Loading from a file reads it whole and then takes the same path. The new image replaces the held
 * one only after a successful decode.
 */
#include "platform/picture/TIcon.h"
#include "platform/canvas/StretchDraw.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include "common/Exception.h"
#include "common/PictureLimits.h"
#include "common/ReadWholeFile.h"
#include "common/gbk/Gbk.h"

namespace platform {

void TIcon::LoadFromFile(const common::FilePath& file) {
  std::vector<unsigned char> bytes = common::ReadWholeFile(file);
  LoadFromMemory(bytes.data(), bytes.size(), file.gbk);
}

void TIcon::LoadFromMemory(const unsigned char* data, std::size_t size,
                           const std::string& gbkName) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "ico");
  // Keeps Qt to the format named above instead of letting the content choose another reader.
  reader.setDecideFormatFromContent(false);
  // An image that needs more memory than this comes back null and takes the failure path below.
  reader.setAllocationLimit(static_cast<int>(common::kPictureLimits.maxMiB()));
  QImage image = reader.read();
  if (image.isNull())
    throw common::Exception("Icon \"" + gbkName + "\" is not valid: " +
                            gbk::fromUtf8(reader.errorString().toStdString()));
  image_ = std::move(image);
}

void TIcon::Draw(QPainter& painter, const QRect& rect) const {
  if (Empty()) return;
  StretchDraw(painter, rect, image_);
}

}  // namespace platform
