/*
 * Wraps the Qt application: construction derives the title and registers font substitutes, and Run
 * shows the main form until the event loop ends.
 */
#include "platform/Application.h"

#include <QIcon>

#include "platform/ApplicationTitle.h"
#include "platform/ErrorReport.h"
#include "platform/Graphics.h"
#include "platform/Text.h"

namespace platform {
namespace {

std::string programTitle() {
  return ApplicationTitleFor(fromQString(QCoreApplication::applicationFilePath()));
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : qt_(argc, argv), title_(programTitle()) {
  QApplication::setApplicationName(toQString(title_));
  RegisterFontSubstitutes();
}

TApplication::~TApplication() = default;

void TApplication::SetIcon(const QIcon& icon) { QApplication::setWindowIcon(icon); }

int TApplication::Run() {
  if (!mainForm_) return 0;
  mainForm_->show();
  int status = QApplication::exec();
  // Destroys the form while the QApplication still lives; a second Run then finds no form and
  // returns 0.
  mainForm_.reset();
  return status;
}

void ReportException(const std::string& message) {
  ShowErrorReport(programTitle(), message);
}

}  // namespace platform
