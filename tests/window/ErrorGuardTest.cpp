/*
 * Checks that exceptions thrown inside window handlers end as entries in the fixture's error
 * recorder, while the calling code carries on.
 */
#include <QCoreApplication>

#include "platform/ApplicationTitle.h"
#include "platform/Exception.h"
#include "platform/Text.h"
#include "tests/window/WindowFixture.h"

namespace {

std::string programTitle() {
  return platform::ApplicationTitleFor(
      platform::fromQString(QCoreApplication::applicationFilePath()));
}

TEST_F(WindowTest, ExceptionLeavingAHandlerIsReportedAndTheWindowGoesOn) {
  TForm1& window = createWindow();
  platform::TOpenDialog::standIn = [](const std::string&, const std::string&)
      -> std::optional<std::string> { throw platform::Exception("Bitmap image is not valid"); };
  window.Button4->click();
  // The second click shows that the first exception left the handler able to run again.
  window.Button4->click();
  platform::TOpenDialog::standIn = nullptr;
  ASSERT_EQ(errors.reports.size(), 2u);
  // The report ends in a full stop that the thrown text lacks.
  EXPECT_EQ(errors.reports[0].message, "Bitmap image is not valid.");
  EXPECT_EQ(errors.reports[0].title, programTitle());
  EXPECT_TRUE(window.isEnabled());
}

TEST_F(WindowTest, ExceptionInTheCreationHandlerIsReportedAndStartUpGoesOn) {
  platform::TForm window;
  bool after = false;
  window.OnCreate = [] { throw std::runtime_error("no engine (here)"); };
  window.DoCreate();
  after = true;
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_EQ(errors.reports[0].message, "no engine (here)");
  EXPECT_TRUE(after);
}

}  // namespace
