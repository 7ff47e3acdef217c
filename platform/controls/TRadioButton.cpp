#include "platform/controls/TRadioButton.h"

#include "platform/Text.h"

namespace platform {

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent) {
  setAutoExclusive(true);
}

void TRadioButton::SetCaption(const std::string& gbkCaption) { setText(toQString(gbkCaption)); }

std::string TRadioButton::Caption() const { return fromQString(text()); }

void TRadioButton::SetFont(const TFont& font) { ApplyFont(*this, font); }

}  // namespace platform
