#include "platform/Graphics.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QWidget>

#include "platform/Text.h"

namespace platform {

QColor toQColor(TColor color) {
  const QPalette palette = QApplication::palette();
  switch (color) {
    case TColor::clBlack: return QColor(0, 0, 0);
    case TColor::clRed: return QColor(255, 0, 0);
    case TColor::clLime: return QColor(0, 255, 0);
    case TColor::clBtnFace: return palette.color(QPalette::Button);
    case TColor::clBtnText: return palette.color(QPalette::ButtonText);
    case TColor::clWindowText: return palette.color(QPalette::WindowText);
  }
  return {};
}

void ApplyFont(QWidget& control, const TFont& font) {
  QFont qfont(toQString(font.Name));
  qfont.setPixelSize(font.Height);
  qfont.setBold(font.Bold);
  control.setFont(qfont);
  QPalette palette = control.palette();
  QColor color = toQColor(font.Color);
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    palette.setColor(role, color);
  control.setPalette(palette);
}

void ApplyColor(QWidget& control, TColor color) {
  QPalette palette = control.palette();
  palette.setColor(QPalette::Window, toQColor(color));
  control.setPalette(palette);
  control.setAutoFillBackground(true);
}

void RegisterFontSubstitutes() {
  // A sans for the window font, a Song-style serif and a Hei-style sans. The
  // Song face comes with a bold weight of its own, for the bold mode captions.
  QFont::insertSubstitutions("MS Sans Serif", {"DejaVu Sans", "Sans Serif"});
  QFont::insertSubstitutions(toQString("\xCB\xCE\xCC\xE5"),  // 宋体
                             {"Noto Serif CJK SC", "AR PL UMing CN", "Serif"});
  QFont::insertSubstitutions(toQString("\xBA\xDA\xCC\xE5"),  // 黑体
                             {"WenQuanYi Zen Hei", "Noto Sans CJK SC", "Sans Serif"});
}

}  // namespace platform
