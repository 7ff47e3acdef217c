#include "platform/controls/TButton.h"

#include "platform/Guard.h"
#include "platform/Text.h"

namespace platform {

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, [this] { Guarded(OnClick); });
}

void TButton::SetCaption(const std::string& gbkCaption) { setText(toQString(gbkCaption)); }

std::string TButton::Caption() const { return fromQString(text()); }

}  // namespace platform
