#include "platform/controls/TPanel.h"

#include "platform/Text.h"

namespace platform {

TPanel::TPanel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);  // names such as "x<b>y" show as they are
  setAlignment(Qt::AlignCenter);
  setLineWidth(1);
  SetBevelOuter(TBevelCut::bvRaised);
}

void TPanel::SetCaption(const std::string& gbkCaption) { setText(toQString(gbkCaption)); }

std::string TPanel::Caption() const { return fromQString(text()); }

void TPanel::SetBevelOuter(TBevelCut bevel) {
  switch (bevel) {
    case TBevelCut::bvNone: setFrameStyle(QFrame::NoFrame); break;
    case TBevelCut::bvLowered: setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    case TBevelCut::bvRaised: setFrameStyle(QFrame::Panel | QFrame::Raised); break;
  }
}

void TPanel::SetColor(TColor color) { ApplyColor(*this, color); }

void TPanel::SetFont(const TFont& font) { ApplyFont(*this, font); }

}  // namespace platform
