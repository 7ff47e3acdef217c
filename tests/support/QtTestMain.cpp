// The main function of test programs that need a QApplication.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/Graphics.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display; runs choose their platform.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  platform::RegisterFontSubstitutes();  // as the application object does
  return RUN_ALL_TESTS();
}
