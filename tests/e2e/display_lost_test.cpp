// The X display goes away under the running program (the X server ends, an
// ssh connection with X forwarding drops): Qt ends the program through
// exit(), and the serial port must still be let go, its lock file and the
// terminal's exclusive mode with it.
#include <gtest/gtest.h>

#include "e2e_util.h"
#include "serial_probe.h"
#include "test_pty.h"
#include "x_session.h"

namespace {

using namespace irlpt::e2e;
using irlpt::test::Exclusive;
using irlpt::test::HoldsOpen;
using irlpt::test::LockFileOf;
using irlpt::test::WaitFor;

TEST(E2eDisplayLost, TheSerialPortIsLetGo) {
  if (!XSession::toolsInstalled())
    GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps installs both)";
  auto x = std::make_unique<XSession>();
  ASSERT_TRUE(x->ok()) << x->error().toStdString();
  irlpt::test::Pty pty;
  Child program(x->environment());
  ASSERT_TRUE(program.start(QStringLiteral(IRLPT_BINARY),
                            {QStringLiteral("--serial"), QString::fromStdString(pty.path()),
                             QStringLiteral("--parallel"), QStringLiteral("sim")}));
  ASSERT_NE(x->waitForWindow(QStringLiteral("Upravlje sa IR na paralelnom portu"), 20000), 0u)
      << program.err().toStdString();
  const qint64 pid = program.process().processId();
  ASSERT_TRUE(WaitFor([&] { return HoldsOpen(pid, pty.path()); }, 10000))
      << program.err().toStdString();
  const QString lock = LockFileOf(pty.path());
  ASSERT_TRUE(QFile::exists(lock));

  x.reset();  // the X server ends
  ASSERT_TRUE(program.process().waitForFinished(20000));
  EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit) << program.err().toStdString();
  EXPECT_FALSE(QFile::exists(lock));
  EXPECT_FALSE(Exclusive(pty.path()));
}

}  // namespace
