#include "platform/controls/TLabel.h"

#include "platform/Text.h"

namespace platform {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(const std::string& gbkCaption) { setText(toQString(gbkCaption)); }

std::string TLabel::Caption() const { return fromQString(text()); }

}  // namespace platform
