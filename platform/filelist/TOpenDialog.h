// Interim open dialog, replaced by the QFileDialog version.
#pragma once

#include <QObject>

namespace platform {

class TOpenDialog : public QObject {
 public:
  explicit TOpenDialog(QObject* parent) : QObject(parent) {}
};

}  // namespace platform
