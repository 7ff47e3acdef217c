#include "platform/controls/TImage.h"

#include <QPainter>
#include <QTimer>

#include "platform/Application.h"

namespace platform {

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
}

TPicture& TImage::Picture() {
  update();
  return picture_;
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  picture_.Draw(painter, rect());
  if (auto error = picture_.TakeDrawError())
    QTimer::singleShot(0, this, [message = *error] { ReportException(message); });
}

}  // namespace platform
