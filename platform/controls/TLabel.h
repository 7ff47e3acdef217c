// A transparent line of plain text.
#pragma once

#include <QLabel>
#include <string>

namespace platform {

class TLabel : public QLabel {
 public:
  explicit TLabel(QWidget* parent);
  void SetCaption(const std::string& gbkCaption);
  std::string Caption() const;
};

}  // namespace platform
