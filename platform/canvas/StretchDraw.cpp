#include "platform/canvas/StretchDraw.h"

#include <QImage>
#include <QPainter>

namespace platform {

void StretchDraw(QPainter& painter, const QRect& rect, const QImage& image) {
  if (image.isNull()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect, image);
  painter.restore();
}

}  // namespace platform
