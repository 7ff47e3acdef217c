#include "platform/controls/TRadioButton.h"

#include <QKeyEvent>

#include "platform/Text.h"

namespace platform {
namespace {

bool takesArrowFocus(const QWidget& control, const QWidget* parent) {
  return control.parentWidget() == parent && control.isVisible() && control.isEnabled() &&
         control.focusPolicy() != Qt::NoFocus;
}

}  // namespace

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent) {
  setAutoExclusive(true);
}

void TRadioButton::SetCaption(const std::string& gbkCaption) { setText(toQString(gbkCaption)); }

std::string TRadioButton::Caption() const { return fromQString(text()); }

// Arrow keys move the focus to the next (right, down) or the previous (left,
// up) control of the same parent that can take it, in tab order and round,
// whether or not it lies in sight, and check it when it is a radio button.
void TRadioButton::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Right && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Up) {
    QRadioButton::keyPressEvent(event);
    return;
  }
  event->accept();
  const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
  QWidget* next = this;
  do next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
  while (next != this && !takesArrowFocus(*next, parentWidget()));
  if (next == this) return;
  next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  if (auto* button = qobject_cast<QRadioButton*>(next)) button->setChecked(true);
}

void TRadioButton::SetFont(const TFont& font) { ApplyFont(*this, font); }

}  // namespace platform
