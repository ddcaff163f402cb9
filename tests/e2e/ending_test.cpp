// SPDX-License-Identifier: GPL-3.0-or-later
// The program ended from outside on a real display: the X display goes away
// under it (the X server ends, an ssh connection with X forwarding drops),
// and Qt ends the program through exit(); or a signal comes while the
// capture window holds the port. Either way the serial port must be let go,
// its lock file and the terminal's exclusive mode with it, and nothing is
// written at that moment.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "code_file.h"
#include "e2e_util.h"
#include "serial_probe.h"
#include "test_pty.h"
#include "window_points.h"
#include "x_session.h"

namespace {

using namespace irlpt::e2e;
using irlpt::test::Exclusive;
using irlpt::test::HoldsOpen;
using irlpt::test::LockFileOf;
using irlpt::test::WaitFor;

class E2eEnding : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XSession::toolsInstalled())
      GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps installs both)";
    x = std::make_unique<XSession>();
    ASSERT_TRUE(x->ok()) << x->error().toStdString();
    folder.writeCodeFile(codes);
    program = std::make_unique<Child>(x->environment());
    ASSERT_TRUE(program->start(folder.exe(),
                               {QStringLiteral("--serial"), QString::fromStdString(pty.path()),
                                QStringLiteral("--parallel"), QStringLiteral("sim")}));
    main = x->waitForWindow(QStringLiteral("Upravlje sa IR na paralelnom portu"), 20000);
    ASSERT_NE(main, 0u) << program->err().toStdString();
    ASSERT_TRUE(WaitFor([&] { return holdsPort(); }, 10000)) << program->err().toStdString();
    ASSERT_TRUE(QFile::exists(lock));
  }
  void TearDown() override { program.reset(); }
  bool holdsPort() { return HoldsOpen(program->process().processId(), pty.path()); }

  const std::string codes = irlpt::FormatCodeLine(6, "K6");
  ProgramFolder folder;
  irlpt::test::Pty pty;
  const QString lock = LockFileOf(pty.path());
  std::unique_ptr<XSession> x;
  std::unique_ptr<Child> program;
  unsigned long main = 0;
};

TEST_F(E2eEnding, ADisplayThatGoesAwayLetsTheSerialPortGo) {
  x.reset();  // the X server ends
  QProcess& p = program->process();
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << program->err().toStdString();
  EXPECT_FALSE(QFile::exists(lock));
  EXPECT_FALSE(Exclusive(pty.path()));
}

// "Setup" gives the port to the capture window; SIGTERM then ends the program
// as closing the main window does, and the capture window's hold goes too.
TEST_F(E2eEnding, ASignalWhileTheCaptureWindowHoldsThePort) {
  x->click(main, kSetup);
  ASSERT_NE(x->waitForWindow(kCaptureTitle), 0u);
  ASSERT_TRUE(WaitFor([&] { return holdsPort(); }, 10000)) << program->err().toStdString();
  ASSERT_TRUE(QFile::exists(lock));
  QProcess& p = program->process();
  ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << program->err().toStdString();
  EXPECT_FALSE(QFile::exists(lock));
  EXPECT_FALSE(Exclusive(pty.path()));
}

// SIGTERM while the box " 1 Primljen je karakter !!!" is up, for a channel
// picked but not armed, with text in the field: the box was not answered,
// so the capture stores nothing, and diode.dat is as it was.
TEST_F(E2eEnding, ASignalWhileTheBoxIsUpStoresNoCode) {
  x->click(main, kSetup);
  const unsigned long capture = x->waitForWindow(kCaptureTitle);
  ASSERT_NE(capture, 0u);
  ASSERT_TRUE(x->waitForPixel(capture, CaptureCircle(3), kWhite)) << "capture window not drawn";
  x->click(capture, ListEntry(3));
  ASSERT_TRUE(x->waitForPixel(capture, ListRowEnd(3), kWhite, false)) << "Dioda-3 not picked";
  x->click(capture, Centre(1440, 2520, 1455, 360));  // the code field
  x->xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(capture),
              QStringLiteral("type"), QStringLiteral("typed")});
  pty.write("KD5E");
  ASSERT_NE(x->waitForWindow(kBoxTitle), 0u) << "no box after the code came in";
  QProcess& p = program->process();
  ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(ReadAll(folder.codeFile()).toStdString(), codes);
  EXPECT_FALSE(QFile::exists(lock));
}

}  // namespace
