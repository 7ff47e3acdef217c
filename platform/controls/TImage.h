// The image control: it draws its picture stretched over its whole area and
// is transparent while it has none, so its parent shows through. A failure
// found while drawing is reported after the paint, never from inside it.
#pragma once

#include <QWidget>

#include "platform/picture/TPicture.h"

namespace platform {

class TImage : public QWidget {
 public:
  explicit TImage(QWidget* parent);

  // Changes to the picture show at the next paint.
  TPicture& Picture();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TPicture picture_;
};

}  // namespace platform
