#include "platform/controls/TForm.h"

#include <QCloseEvent>

#include "platform/Guard.h"
#include "platform/Text.h"

namespace platform {

TForm::TForm() {
  // Single border: a title bar with the system menu and the close box only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
}

void TForm::SetCaption(const std::string& gbkCaption) {
  setWindowTitle(toQString(gbkCaption));
}

std::string TForm::Caption() const { return fromQString(windowTitle()); }

void TForm::SetFixedBounds(int left, int top, int clientWidth, int clientHeight) {
  setFixedSize(clientWidth, clientHeight);
  move(left, top);
}

void TForm::DoCreate() { Guarded(OnCreate); }

void TForm::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  if (OnCloseQuery) Guarded([&] { OnCloseQuery(canClose); });
  if (canClose) event->accept(); else event->ignore();
}

}  // namespace platform
