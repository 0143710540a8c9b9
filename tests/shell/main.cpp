#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char* argv[]) {
  testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Only the fonts the suite installs, whatever else this machine has: the
  // pictures and measures are made with them (tests/support/fonts.conf).
  qputenv("FONTCONFIG_FILE", KELVARON_TEST_FONTS);
  QApplication qt(argc, argv);
  return RUN_ALL_TESTS();
}
