#include <QCoreApplication>

#include "common/Exception.h"
#include "platform/ApplicationTitle.h"
#include "platform/Text.h"
#include "tests/ui/WindowFixture.h"

namespace {

std::string programTitle() {
  return platform::ApplicationTitleFor(
      platform::fromQString(QCoreApplication::applicationFilePath()));
}

TEST_F(WindowTest, ExceptionLeavingAHandlerIsReportedAndTheWindowGoesOn) {
  TForm1& window = createWindow();
  platform::SetOpenDialogStandIn([](const std::string&, const std::string&)
      -> std::optional<std::string> { throw common::Exception("Bitmap image is not valid"); });
  window.Button4->click();
  window.Button4->click();
  platform::SetOpenDialogStandIn({});
  ASSERT_EQ(errors.reports.size(), 2u);
  EXPECT_EQ(errors.reports[0].message, "Bitmap image is not valid.");
  EXPECT_EQ(errors.reports[0].title, programTitle());
  EXPECT_TRUE(window.isEnabled());
}

// What leaves the creation handler, and the report it gives.
struct Thrown {
  const char* name;
  std::function<void()> handler;
  std::string message;
};

class CreationFailure : public WindowTest, public testing::WithParamInterface<Thrown> {};

TEST_P(CreationFailure, IsReportedAndDoesNotLeaveTheCreation) {
  platform::TForm window;
  window.OnCreate = GetParam().handler;
  EXPECT_NO_THROW(window.DoCreate());
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_EQ(errors.reports[0].message, GetParam().message);
  window.show();  // start-up goes on: the window opens
  EXPECT_TRUE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Exceptions, CreationFailure, testing::Values(
    Thrown{"standard", [] { throw std::runtime_error("no engine (here)"); }, "no engine (here)"},
    Thrown{"system", [] { throw common::Exception("Out of memory"); }, "Out of memory."},
    Thrown{"not_an_exception", [] { throw 42; }, "Unknown error."}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
