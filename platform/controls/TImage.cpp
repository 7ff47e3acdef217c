#include "platform/controls/TImage.h"

namespace platform {

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
}

}  // namespace platform
