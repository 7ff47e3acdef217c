#include "platform/controls/TGroupBox.h"

#include "platform/Text.h"

namespace platform {

TGroupBox::TGroupBox(QWidget* parent) : QGroupBox(parent) {}

void TGroupBox::SetCaption(const std::string& gbkCaption) { setTitle(toQString(gbkCaption)); }

std::string TGroupBox::Caption() const { return fromQString(title()); }

}  // namespace platform
