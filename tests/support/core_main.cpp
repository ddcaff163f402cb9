// SPDX-License-Identifier: GPL-3.0-or-later
// gtest main with a QCoreApplication: the logic tests run as irlptd does,
// without any GUI library.
#include <gtest/gtest.h>

#include "test_language.h"

#include <QCoreApplication>
#include <csignal>

int main(int argc, char** argv) {
  irlpt::test::SpeakTheProgramsOwnLanguage();
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("irlpt"));
  return RUN_ALL_TESTS();
}
