// The application object: it initialises the toolkit, creates the main
// form, runs the message loop and owns the standard error report.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "platform/controls/TForm.h"

class QIcon;

namespace platform {

class TApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication();

  // The running program file's name by the title rule.
  const std::string& Title() const { return title_; }

  void SetIcon(const QIcon& icon);

  // Creates the form into its reference, runs its creation handler and
  // makes the first form created the main form.
  template <typename Form>
  void CreateForm(Form*& reference) {
    reference = new Form();
    if (!mainForm_) mainForm_.reset(reference);
    reference->DoCreate();
  }

  // Shows the main form and runs the loop until it closes.
  int Run();

 private:
  QApplication qt_;
  std::string title_;
  std::unique_ptr<TForm> mainForm_;
};

// Shows an exception's GBK message in the standard error report.
void ReportException(const std::string& message);

}  // namespace platform
