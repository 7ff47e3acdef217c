#include "platform/controls/TButton.h"

#include "platform/Text.h"

namespace platform {

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) OnClick();
  });
}

void TButton::SetCaption(const std::string& gbkCaption) { setText(toQString(gbkCaption)); }

std::string TButton::Caption() const { return fromQString(text()); }

}  // namespace platform
