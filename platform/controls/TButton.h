// A push button with its click event.
#pragma once

#include <QPushButton>
#include <functional>
#include <string>

namespace platform {

class TButton : public QPushButton {
 public:
  explicit TButton(QWidget* parent);
  void SetCaption(const std::string& gbkCaption);
  std::string Caption() const;

  std::function<void()> OnClick;
};

}  // namespace platform
