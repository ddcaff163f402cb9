// SPDX-License-Identifier: GPL-3.0-or-later
// gtest main with a QApplication, so widgets and event loops work in tests.
#include <gtest/gtest.h>

#include "test_language.h"

#include <QApplication>
#include <csignal>

int main(int argc, char** argv) {
  irlpt::test::SpeakTheProgramsOwnLanguage();
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // Tests never need a display (test discovery runs them without ctest's
  // environment too).
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as the build does) needs no application, and Qt's
  // start-up would warn on stderr where XDG_RUNTIME_DIR is not set.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("irlpt"));
  return RUN_ALL_TESTS();
}
