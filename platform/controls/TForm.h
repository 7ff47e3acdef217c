// A top-level window of fixed size with a creation and a close-request event.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

namespace platform {

class TForm : public QWidget {
 public:
  TForm();

  void SetCaption(const std::string& gbkCaption);
  std::string Caption() const;

  // Position of the window and the fixed size of its client area.
  void SetFixedBounds(int left, int top, int clientWidth, int clientHeight);

  std::function<void()> OnCreate;
  std::function<void(bool& canClose)> OnCloseQuery;

  // Runs OnCreate inside the error guard.
  void DoCreate();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace platform
