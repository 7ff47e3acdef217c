// A panel: a bevelled area with a background colour and centred plain
// text, which can hold other controls.
#pragma once

#include <QLabel>
#include <string>

#include "platform/Graphics.h"

namespace platform {

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public QLabel {
 public:
  explicit TPanel(QWidget* parent);

  void SetCaption(const std::string& gbkCaption);
  std::string Caption() const;
  void SetBevelOuter(TBevelCut bevel);
  void SetColor(TColor color);
  void SetFont(const TFont& font);
};

}  // namespace platform
