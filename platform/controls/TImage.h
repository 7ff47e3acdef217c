// The image control: it draws its picture stretched over its whole area and
// is transparent while it has none, so its parent shows through.
#pragma once

#include <QWidget>

namespace platform {

class TImage : public QWidget {
 public:
  explicit TImage(QWidget* parent);
};

}  // namespace platform
