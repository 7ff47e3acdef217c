/*
 * Takes one application object through its whole life: construction, window creation, event loop
 * and teardown, with a recording engine to note the calls made. The current directory and the
 * recorder are set before the application exists, because the final check expects exactly one init
 * followed by one free.
 */
#include <QFontInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "tests/recording-engine/RecordingEngine.h"
#include "tests/support/TempDir.h"
#include "ui/TForm1.h"

namespace {

TEST(Application, RunsTheWindowUntilItClosesAndEndsWithStatusZero) {
  TempDir dir;
  CurrentDirectory inDir(dir.path());
  recording::reset();
  int argc = 1;
  char name[] = "platform_tests";
  char* argv[] = {name, nullptr};
  platform::TApplication application(argc, argv);
  EXPECT_EQ(application.Title(), "platform_tests");
  application.CreateForm(Form1);
  ASSERT_NE(Form1, nullptr);
  EXPECT_EQ(QFontInfo(Form1->Panel4->font()).family().toStdString(), "WenQuanYi Zen Hei");
  // A zero timer fires only once the event loop runs, so the close must be queued before Run
  // blocks.
  QTimer::singleShot(0, [] { Form1->close(); });
  EXPECT_EQ(application.Run(), 0);
  EXPECT_EQ(Form1, nullptr);  // the window is destroyed after the loop
  EXPECT_EQ(recording::functionsCalled(),
            (std::vector<std::string>{"Delphi_InitGetPlate", "Delphi_FreeGetPlate"}));
}

}  // namespace
