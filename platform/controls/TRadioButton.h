// A radio button; the radio buttons of one parent form one exclusive group.
#pragma once

#include <QRadioButton>
#include <string>

#include "platform/Graphics.h"

namespace platform {

class TRadioButton : public QRadioButton {
 public:
  explicit TRadioButton(QWidget* parent);
  void SetCaption(const std::string& gbkCaption);
  std::string Caption() const;
  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }
  void SetFont(const TFont& font);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace platform
