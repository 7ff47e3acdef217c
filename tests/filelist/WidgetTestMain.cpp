// Widget tests run inside one QApplication that lives as long as main, so it
// is torn down before the program's static objects. Listing the tests needs
// no display, so it makes none.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
