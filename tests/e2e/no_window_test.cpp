// SPDX-License-Identifier: GPL-3.0-or-later
// irlpt --no-window and irlptd: no display at all, presses toggle, SIGTERM
// and SIGINT end it cleanly; irlptd maps no GUI library; and the systemd user
// unit that starts irlptd.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QStandardPaths>

#include "channels_util.h"
#include "code_file.h"
#include "headless.h"

// (Linux 6.3; not yet in every system's headers)
#ifndef PR_SET_MDWE
#define PR_SET_MDWE 65
#define PR_GET_MDWE 66
#define PR_MDWE_REFUSE_EXEC_GAIN 1
#endif

namespace {

using namespace irlpt::e2e;

// The name it gives itself in its messages: irlpt for --no-window, irlptd.
class NoWindow : public ::testing::TestWithParam<std::tuple<Headless, int>> {};

TEST_P(NoWindow, PressesToggleAndASignalEndsItWithExitCodeZero) {
  const auto& [headless, signal] = GetParam();
  ProgramFolder folder(QString::fromUtf8(headless.binary));
  Station station(folder);
  station.write("diode.dat", irlpt::FormatCodeLine(3, "A1B2"));
  station.write("kanali.ini", "[D3]\nname=Lampa\n[D6]\nstart=on\nmode=blink\n");
  ASSERT_TRUE(station.start(2, NoDisplay(), headless.options))
      << station.program().err().toStdString();
  EXPECT_TRUE(station.press("A1B2"));
  EXPECT_TRUE(station.press("A1B2"));
  const QStringList lines{QStringLiteral("PortOut 888 0"), QStringLiteral("SetPortBit 888 6"),
                          QStringLiteral("SetPortBit 888 3"), QStringLiteral("ClrPortBit 888 3")};
  EXPECT_EQ(station.lines(), lines);

  // Qt SerialPort's lock file for the open port.
  const QString lock = QStringLiteral("/run/lock/LCK..") +
                       QString::fromStdString(station.pty().path()).mid(5).replace(u'/', u'_');
  EXPECT_TRUE(QFileInfo::exists(lock)) << lock.toStdString();

  QProcess& p = station.program().process();
  ::kill(static_cast<pid_t>(p.processId()), signal);
  ASSERT_TRUE(p.waitForFinished(10000)) << "did not end on the signal";
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(station.lines(), lines) << "lines are left as they are";
  // Messages on stderr only, and nothing else from the program there.
  const QString err = station.program().err();
  const QStringList messages = Messages(err, ProgramName(headless));
  ASSERT_EQ(messages.size(), 1) << err.toStdString();
  EXPECT_TRUE(messages[0].contains(QStringLiteral("[D6] mode"))) << err.toStdString();
  for (const QString& line : err.split(u'\n', Qt::SkipEmptyParts))
    EXPECT_TRUE(line.startsWith(ProgramName(headless) + QLatin1String(": ")) ||
                line.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        << line.toStdString();
  // The serial port was let go: its lock file is gone.
  EXPECT_FALSE(QFileInfo::exists(lock)) << lock.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, NoWindow,
                         ::testing::Combine(::testing::ValuesIn(kHeadless),
                                            ::testing::Values(SIGTERM, SIGINT)),
                         [](const auto& info) { return RunAndSignalName(info); });

class NoWindowMessages : public ::testing::TestWithParam<Headless> {};

// Its stderr a pipe whose reader has gone (irlpt ... 2>&1 | head -1, a
// journal restarted): a message written there ends nothing.
TEST(NoWindowOption, AStderrWithoutAReaderEndsNothing) {
  ProgramFolder folder;
  Station station(folder);
  station.write("diode.dat", irlpt::FormatCodeLine(3, "A1B2"));
  station.write("kanali.ini", "[D3]\nmode=blink\n");  // a message at start
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  ::close(pipeFds[0]);
  const int writeEnd = pipeFds[1];
  station.setChildSetup([writeEnd] { ::dup2(writeEnd, STDERR_FILENO); });
  const bool started = station.start(1, NoDisplay(), {QStringLiteral("--no-window")});
  ::close(writeEnd);
  ASSERT_TRUE(started) << "ended at the first message";
  EXPECT_TRUE(station.press("A1B2"));
  station.pty().closeMaster();  // the receiver unplugged: one more message
  QTest::qWait(300);
  QProcess& p = station.program().process();
  ASSERT_TRUE(station.program().running()) << "ended at a message while running";
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(station.lines(),
            (QStringList{QStringLiteral("PortOut 888 0"), QStringLiteral("SetPortBit 888 3")}));
}

// Without windows there is no "Setup"/"Povratak" to reopen a receiver that
// went away, and no circle shows a line: the messages say what there is.
TEST_P(NoWindowMessages, AReceiverThatGoesAwaySaysToStartIrlptAgain) {
  ProgramFolder folder(QString::fromUtf8(GetParam().binary));
  Station station(folder);
  ASSERT_TRUE(station.start(1, NoDisplay(), GetParam().options))
      << station.program().err().toStdString();
  station.pty().closeMaster();  // the receiver unplugged
  const QString name = ProgramName(GetParam());
  ASSERT_TRUE(irlpt::test::WaitFor(
      [&] { return !Messages(station.program().err(), name).isEmpty(); }, 5000));
  const QStringList m = Messages(station.program().err(), name);
  ASSERT_EQ(m.size(), 1) << station.program().err().toStdString();
  EXPECT_TRUE(m[0].contains(QStringLiteral("je nestao"))) << m[0].toStdString();
  EXPECT_FALSE(m[0].contains(QStringLiteral("Setup"))) << m[0].toStdString();
  EXPECT_TRUE(m[0].contains(QStringLiteral("systemctl --user restart irlpt")))
      << m[0].toStdString();
}

// The first message of a run with `outputs` (the option of its output
// device; "@NAME" is NAME in the program's folder), the run then ended by
// SIGTERM: it must still be running, and end with exit code 0.
QString FirstOutputMessage(const Headless& h, const QStringList& outputs) {
  ProgramFolder folder(QString::fromUtf8(h.binary));
  irlpt::test::Pty pty;
  QProcess p;
  p.setProcessEnvironment(NoDisplay());
  QStringList args =
      h.options + QStringList{QStringLiteral("--serial"), QString::fromStdString(pty.path())};
  for (const QString& o : outputs) args << (o.startsWith('@') ? folder.file(o.mid(1)) : o);
  p.start(folder.exe(), args);
  QString err;
  const bool said = irlpt::test::WaitFor(
      [&] {
        err += QString::fromLocal8Bit(p.readAllStandardError());
        return !Messages(err, ProgramName(h)).isEmpty();
      },
      5000);
  EXPECT_TRUE(said) << err.toStdString();
  EXPECT_EQ(p.state(), QProcess::Running) << err.toStdString();
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  EXPECT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 0);
  return said ? Messages(err, ProgramName(h)).front() : QString();
}

TEST_P(NoWindowMessages, AMissingParallelPortSpeaksOfNoCircles) {
  const QString m = FirstOutputMessage(GetParam(), {"--parallel", "@parport9"});
  EXPECT_TRUE(m.contains(QStringLiteral("Paralelni port"))) << m.toStdString();
  EXPECT_TRUE(m.contains(QStringLiteral("program pamti kakve bi linije"))) << m.toStdString();
  EXPECT_FALSE(m.contains(QStringLiteral("krug"))) << m.toStdString();
}

// --relay-board hid on a machine without such a board: said, and the
// program runs on (it keeps looking). Skipped where a board is plugged in:
// the test must not switch it.
TEST_P(NoWindowMessages, AMissingHidRelayBoardIsSaidAndTheProgramRunsOn) {
  const QStringList boards =
      QDir(QStringLiteral("/sys/class/hidraw")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& b : boards) {
    QFile uevent(QStringLiteral("/sys/class/hidraw/%1/device/uevent").arg(b));
    if (uevent.open(QIODevice::ReadOnly) && uevent.readAll().contains("000016C0:000005DF"))
      GTEST_SKIP() << "a USB HID relay board (or a device of its ID) is plugged in";
  }
  const QString m = FirstOutputMessage(GetParam(), {"--relay-board", "hid"});
  EXPECT_TRUE(m.contains(QStringLiteral("Relejna pločica USB HID nije priključena")))
      << m.toStdString();
  EXPECT_TRUE(m.contains(QStringLiteral("program pamti kakve bi linije"))) << m.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Headless, NoWindowMessages, ::testing::ValuesIn(kHeadless),
                         [](const auto& info) { return std::string(info.param.name); });

// irlptd needs no desktop: none of its libraries, nor any they pull in, is
// Qt Gui or Widgets, X11, xcb, Wayland or GL.
TEST(Irlptd, LinksNoGuiLibrary) {
  const QRegularExpression gui(QStringLiteral(
      R"(libQt6(Gui|Widgets|OpenGL|XcbQpa|WaylandClient)|libX11|libxcb|libwayland|libGL|libEGL|libOpenGL|libGLX|libxkbcommon|libfontconfig|libfreetype|libharfbuzz)"));
  for (const QStringList& command :
       {QStringList{QStringLiteral("readelf"), QStringLiteral("-d"), QStringLiteral(IRLPTD_BINARY)},
        QStringList{QStringLiteral("ldd"), QStringLiteral(IRLPTD_BINARY)}}) {
    QProcess p;
    p.start(command[0], command.mid(1));
    ASSERT_TRUE(p.waitForFinished(10000)) << command.join(u' ').toStdString();
    ASSERT_EQ(p.exitCode(), 0) << command.join(u' ').toStdString();
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("libQt6Core"))) << out.toStdString();
    const QRegularExpressionMatch m = gui.match(out);
    EXPECT_FALSE(m.hasMatch()) << command[0].toStdString() << ": " << m.captured().toStdString();
  }
}

TEST(NoWindowOption, InTheHelp) {
  QProcess p;
  p.setProcessEnvironment(NoDisplay());
  p.start(QStringLiteral(IRLPT_BINARY), {QStringLiteral("--help")});
  ASSERT_TRUE(p.waitForFinished(5000));
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("--no-window")));
}

// irlptd's help, version and mistakes name irlptd (its messages too, above),
// and its help promises no exit code for a missing display, which it never
// looks for.
TEST(Irlptd, HelpVersionAndMistakesNameIt) {
  auto run = [](const char* option, int exitCode) {
    QProcess p;
    p.setProcessEnvironment(NoDisplay());
    p.start(QStringLiteral(IRLPTD_BINARY), {QString::fromLatin1(option)});
    EXPECT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), exitCode);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  };
  const QString help = run("--help", 0);
  EXPECT_TRUE(help.startsWith(QStringLiteral("Uporaba: irlptd "))) << help.toStdString();
  EXPECT_FALSE(help.contains(QStringLiteral("grafičkog zaslona"))) << help.toStdString();
  EXPECT_TRUE(run("--version", 0).startsWith(QStringLiteral("irlptd "))) << "version";
  EXPECT_EQ(run("--bogus", 2),
            QStringLiteral("irlptd: nepoznata opcija: --bogus (pomoć: irlptd --help)\n"));
}

// cmake --install of the build tree under PREFIX (below DESTDIR if given);
// the text of the user unit it made.
QString InstallUserUnit(const QString& prefix, const QString& destdir = {}) {
  QProcess install;
  if (!destdir.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), destdir);
    install.setProcessEnvironment(env);
  }
  install.start(QStringLiteral("cmake"),
                {QStringLiteral("--install"), QStringLiteral(IRLPT_BUILD_DIR),
                 QStringLiteral("--prefix"), prefix});
  EXPECT_TRUE(install.waitForFinished(60000));
  EXPECT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  return ReadAll(destdir + prefix + QStringLiteral("/lib/systemd/user/irlpt.service"));
}

// cmake --install puts the unit into <prefix>/lib/systemd/user with
// ExecStart naming the installed program, quoted (a prefix may hold a space
// or a %), and the folder beside it writable (diode.dat, stanje.dat);
// systemd-analyze finds nothing to complain of, and rates its sandboxing at
// most 5.0 ("OK").
TEST(Service, InstalledUnitVerifies) {
  const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
  if (analyze.isEmpty()) GTEST_SKIP() << "systemd-analyze is not installed";
  QTemporaryDir top, home, runtime;
  const QString prefix = top.filePath(QStringLiteral("x y%"));
  const QString text = InstallUserUnit(prefix);
  const QString unit = prefix + QStringLiteral("/lib/systemd/user/irlpt.service");
  const QString bin = QString(prefix + QStringLiteral("/bin")).replace(u'%', QStringLiteral("%%"));
  EXPECT_TRUE(text.contains(QStringLiteral("\nExecStart=\"%1/irlptd\" $IRLPT_OPTIONS\n").arg(bin)))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nReadWritePaths=\"-%1\"\n").arg(bin)))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nEnvironmentFile=-%h/.config/irlpt/irlpt.env\n")));
  // systemctl --user reload irlpt: SIGHUP reads the files again.
  EXPECT_TRUE(text.contains(QStringLiteral("\nExecReload=/bin/kill -HUP $MAINPID\n")));
  // A mistake in the options (exit code 2) is not started again and again.
  EXPECT_TRUE(text.contains(QStringLiteral("\nRestart=on-failure\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\nRestartPreventExitStatus=2\n")))
      << text.toStdString();
  for (const char* program : {"/bin/irlpt", "/bin/irlptd"})
    EXPECT_TRUE(QFileInfo(prefix + QString::fromUtf8(program)).isExecutable()) << program;

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  for (const QStringList& args :
       {QStringList{QStringLiteral("verify"), QStringLiteral("--user"), unit},
        QStringList{QStringLiteral("security"), QStringLiteral("--user"),
                    QStringLiteral("--offline=true"), QStringLiteral("--threshold=50"), unit}}) {
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(analyze, args);
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString said =
        QString::fromLocal8Bit(run.readAllStandardOutput() + run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 0) << args[0].toStdString() << ": " << said.toStdString();
    if (args[0] == QLatin1String("verify")) {
      EXPECT_FALSE(said.contains(QStringLiteral("irlpt.service"))) << said.toStdString();
    }
  }
}

// Installed under a prefix, irlptd finds the program's library in
// <prefix>/lib/irlpt through its RUNPATH, not the build tree's, and the
// modules lie beside it; run, it answers.
TEST(Install, TheProgramFindsItsLibraryUnderThePrefix) {
  QTemporaryDir top;
  const QString prefix = top.filePath(QStringLiteral("p"));
  InstallUserUnit(prefix);
  const QString exe = prefix + QStringLiteral("/bin/irlptd");
  const QString lib = prefix + QStringLiteral("/lib/irlpt");
  for (const char* file :
       {"libirlpt-program.so", "libirlpt-mqtt.so", "libirlpt-http.so", "libirlpt-gpio.so"})
    EXPECT_TRUE(QFileInfo(lib + u'/' + QString::fromLatin1(file)).isFile()) << file;
  QProcess readelf;
  readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), exe});
  ASSERT_TRUE(readelf.waitForFinished(10000));
  const QString dynamic = QString::fromLatin1(readelf.readAllStandardOutput());
  EXPECT_TRUE(dynamic.contains(QStringLiteral("Library runpath: [$ORIGIN/../lib/irlpt]")))
      << dynamic.toStdString();
  QProcess ldd;
  ldd.start(QStringLiteral("ldd"), {exe});
  ASSERT_TRUE(ldd.waitForFinished(10000));
  EXPECT_TRUE(QString::fromLocal8Bit(ldd.readAllStandardOutput())
                  .contains(QStringLiteral("libirlpt-program.so => ") + prefix +
                            QStringLiteral("/bin/../lib/irlpt/libirlpt-program.so")));
  QProcess run;
  run.start(exe, {QStringLiteral("--version")});
  ASSERT_TRUE(run.waitForFinished(10000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
}

// With the prefix /usr (a distribution's package) /usr/bin is the system's:
// the unit keeps it read-only, the user's data goes into --data-dir.
TEST(Service, UnitOfTheSystemPrefixLeavesItsBinReadOnly) {
  QTemporaryDir destdir;
  const QString text = InstallUserUnit(QStringLiteral("/usr"), destdir.path());
  EXPECT_TRUE(text.contains(QStringLiteral("\nExecStart=\"/usr/bin/irlptd\" $IRLPT_OPTIONS\n")))
      << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("ReadWritePaths="))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nProtectSystem=full\n"))) << text.toStdString();
}

// The unit denies memory that is writable and executable at once
// (MemoryDenyWriteExecute=): the program runs under the kernel's own form of
// that rule, its messages, presses and MQTT's TLS library included.
TEST(Service, RunsWithoutWritableExecutableMemory) {
  ProgramFolder folder(QStringLiteral(IRLPTD_BINARY));
  Station station(folder);
  station.write("diode.dat", irlpt::FormatCodeLine(3, "A1B2"));
  if (::prctl(PR_GET_MDWE, 0, 0, 0, 0) < 0) GTEST_SKIP() << "the kernel has no PR_SET_MDWE";
  station.setChildSetup([] { ::prctl(PR_SET_MDWE, PR_MDWE_REFUSE_EXEC_GAIN, 0, 0, 0); });
  ASSERT_TRUE(station.start(1, NoDisplay(),
                            {QStringLiteral("--no-window"), QStringLiteral("--mqtt"),
                             QStringLiteral("mqtts://127.0.0.1:1")}))
      << station.program().err().toStdString();
  EXPECT_TRUE(station.press("A1B2"));
  QProcess& p = station.program().process();
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << station.program().err().toStdString();
}

}  // namespace
