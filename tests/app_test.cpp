// The program as a user starts it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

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
  for (const Case& c : {Case{{"--bogus"}, 2, "--serial"}, Case{{"stray"}, 2, "--parallel"},
                        Case{{"--version"}, 0, "irlpt"}, Case{{"--help"}, 0, "--parallel-trace"}}) {
    QProcess p;
    p.setProcessEnvironment(OffscreenEnv());
    p.start(IRLPT_BINARY, c.args);
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), c.status) << c.args.join(' ').toStdString();
    const QString all = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_TRUE(all.contains(c.out)) << all.toStdString();
  }
}
