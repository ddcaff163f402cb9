// The program as a user starts it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "test_pty.h"

namespace {

// Runs the built program as a child process and judges it from outside, by exit status, output
// text and the trace file it writes. Each run inherits the system environment with the Qt platform
// set to offscreen, so no display is needed. The cases cover missing devices, command-line
// outcomes and one code sent through a pseudo-terminal and followed to the trace.
QProcessEnvironment OffscreenEnv() {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

}  // namespace

TEST(App, WithoutDevicesItReportsEachAndKeepsRunning) {
  QProcess p;
  p.setProcessEnvironment(OffscreenEnv());
  p.start(IRLPT_BINARY, {"--serial", "/dev/irlpt-no-such-tty"});
  ASSERT_TRUE(p.waitForStarted());
  // The timeout is the expected result here, and it also gives the program 1.5 s to write its
  // messages before stderr is read.
  EXPECT_FALSE(p.waitForFinished(1500));  // still running
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  EXPECT_TRUE(err.contains("/dev/irlpt-no-such-tty")) << err.toStdString();
  EXPECT_TRUE(err.contains("0x378")) << err.toStdString();
  p.terminate();
  p.waitForFinished();
}

TEST(App, CommandLine) {
  struct Case {
    QStringList args;
    int status;
    const char* out;
  };
  // One row checks one piece of text, hence the repeated --help; the refused command lines expect
  // status 2.
  for (const Case& c : {Case{{"--bogus"}, 2, "--serial"}, Case{{"stray"}, 2, "--parallel"},
                        Case{{"--version"}, 0, "irlpt"}, Case{{"--help"}, 0, "--parallel-trace"},
                        Case{{"--help"}, 0, "--relay-board"}, Case{{"--help"}, 0, "--gpio"},
                        Case{{"--parallel", "sim", "--gpio", "gpiochip0:17"}, 2, "isključuju"}}) {
    QProcess p;
    p.setProcessEnvironment(OffscreenEnv());
    p.start(IRLPT_BINARY, c.args);
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), c.status) << c.args.join(' ').toStdString();
    // The streams are joined, so a row does not depend on which of them carries the text.
    const QString all = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_TRUE(all.contains(c.out)) << all.toStdString();
  }
}

// A button press as the wiring sees it: code into the serial device, a line
// in the port trace.
TEST(App, APressTogglesTheLineInTheTrace) {
  QTemporaryDir dir;
  const QString exe = dir.filePath("irlpt");
  ASSERT_TRUE(QFile::copy(IRLPT_BINARY, exe));  // diode.dat lives beside the program
  {
    QFile f(dir.filePath("diode.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Dioda  3       Kod          A1B2\r\n");
  }
  irlpt::test::Pty pty;
  const QString trace = dir.filePath("trace");
  QProcess p;
  p.setProcessEnvironment(OffscreenEnv());
  p.start(exe, {"--serial", QString::fromStdString(pty.path()), "--parallel", "sim",
                "--parallel-trace", trace});
  ASSERT_TRUE(p.waitForStarted());
  auto traced = [&] {
    QFile f(trace);
    // A trace that does not exist yet reads as empty, so WaitFor goes on polling.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  };
  // the serial port is opened after the port is cleared: wait for both
  ASSERT_TRUE(irlpt::test::WaitFor([&] { return traced() == "PortOut 888 0\n"; }, 10000));
  QTest::qWait(300);
  pty.write("A1B2");
  // 888 is 0x378 in decimal, and bit 3 comes from "Dioda  3" in diode.dat. The whole trace is
  // compared, so an extra port write fails too.
  EXPECT_TRUE(irlpt::test::WaitFor(
      [&] { return traced() == "PortOut 888 0\nSetPortBit 888 3\n"; }, 5000))
      << traced().toStdString() << p.readAllStandardError().toStdString();
  p.terminate();
  p.waitForFinished();
}
