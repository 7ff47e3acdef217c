// Colours and fonts as the window's controls name them.
#pragma once

#include <QColor>
#include <string>

class QWidget;

namespace platform {

enum class TColor { clBlack, clRed, clLime, clBtnFace, clBtnText, clWindowText };

// System colours come from the application's palette.
QColor toQColor(TColor color);

struct TFont {
  std::string Name;  // GBK family name, mapped to an installed font
  int Height = 11;   // character height in pixels
  TColor Color = TColor::clWindowText;
  bool Bold = false;
};

// Sets the font and its colour on a control.
void ApplyFont(QWidget& control, const TFont& font);

// Sets a control's background colour.
void ApplyColor(QWidget& control, TColor color);

// Maps the window's font names onto installed fonts of the same kind.
void RegisterFontSubstitutes();

}  // namespace platform
