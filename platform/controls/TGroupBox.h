// A framed group of controls with a caption.
#pragma once

#include <QGroupBox>
#include <string>

namespace platform {

class TGroupBox : public QGroupBox {
 public:
  explicit TGroupBox(QWidget* parent);
  void SetCaption(const std::string& gbkCaption);
  std::string Caption() const;
};

}  // namespace platform
