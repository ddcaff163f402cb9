// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include <gtest/gtest.h>

#include "../support/test_language.h"

int main(int argc, char** argv) {
  irlpt::test::SpeakTheProgramsOwnLanguage();
  // The suite is headless, also when CTest lists the tests.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as the build does) needs no application, and Qt's
  // start-up would warn on stderr where XDG_RUNTIME_DIR is not set.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
