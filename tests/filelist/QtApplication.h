// The one QApplication of a widget test program.
#pragma once

#include <QApplication>

namespace testing_support {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "filelist_tests";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
}

}  // namespace testing_support
