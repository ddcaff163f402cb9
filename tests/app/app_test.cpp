// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a user starts it.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>

#include "../faults/faults_util.h"
#include "free_port.h"
#include "serial_probe.h"
#include "test_pty.h"

using irlpt::test::Exclusive;
using irlpt::test::HoldsOpen;
using irlpt::test::LockFileOf;
using irlpt::test::WaitFor;

namespace {

QProcessEnvironment OffscreenEnv() {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

// The program on `pty`, with the port simulated, once it holds the serial
// port open; `extra` are further options.
struct Running {
  Running(const irlpt::test::Pty& pty, bool asNobody, const QStringList& extra = {})
      : path(pty.path()) {
    // (the port simulated unless `extra` names another output)
    const QStringList args =
        QStringList{"--serial", QString::fromStdString(path)} +
        (extra.contains("--gpio") ? QStringList{} : QStringList{"--parallel", "sim"}) + extra;
    if (asNobody) {
      irlpt::test::StartAsNobody(p, IRLPT_BINARY, args);
    } else {
      p.setProcessEnvironment(OffscreenEnv());
      p.start(IRLPT_BINARY, args);
    }
    p.waitForStarted();
  }
  ~Running() {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished();
    }
  }
  // Waits until the program has the port open (or has ended).
  bool holdsPort() {
    WaitFor([&] { return HoldsOpen(p.processId(), path) || p.state() != QProcess::Running; },
            10000);
    return HoldsOpen(p.processId(), path);
  }
  QString err() { return err_ += QString::fromLocal8Bit(p.readAllStandardError()); }
  std::string path;
  QProcess p;
  QString err_;
};

// A lock file the test writes for a device and removes again.
struct LockFile {
  LockFile(const QString& path, const QByteArray& content) : path(path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
  }
  ~LockFile() { QFile::remove(path); }
  QString path;
};

// The number of a process that has ended.
pid_t GonePid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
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
  for (const Case& c : {Case{{"--bogus"}, 2, "nepoznata opcija: --bogus (pomoć: irlpt --help)"},
                        Case{{"stray"}, 2, "suvišan argument \"stray\""},
                        Case{{"--version"}, 0, "irlpt"}, Case{{"--help"}, 0, "--parallel-trace"},
                        Case{{"--help"}, 0, "--relay-board"}, Case{{"--help"}, 0, "--gpio"},
                        Case{{"--parallel", "sim", "--gpio", "gpiochip0:17"}, 2, "isključuju"}}) {
    QProcess p;
    p.setProcessEnvironment(OffscreenEnv());
    p.start(IRLPT_BINARY, c.args);
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), c.status) << c.args.join(' ').toStdString();
    const QByteArray out = p.readAllStandardOutput(), err = p.readAllStandardError();
    const QString all = QString::fromLocal8Bit(out + err);
    EXPECT_TRUE(all.contains(c.out)) << all.toStdString();
    // a mistake is one line on stderr, nothing else
    if (c.status == 2) {
      EXPECT_TRUE(out.isEmpty() && err.count('\n') == 1) << all.toStdString();
    }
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
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  };
  // the serial port is opened after the port is cleared: wait for both
  ASSERT_TRUE(irlpt::test::WaitFor([&] { return traced() == "PortOut 888 0\n"; }, 10000));
  QTest::qWait(300);
  pty.write("A1B2");
  EXPECT_TRUE(
      irlpt::test::WaitFor([&] { return traced() == "PortOut 888 0\nSetPortBit 888 3\n"; }, 5000))
      << traced().toStdString() << p.readAllStandardError().toStdString();
  p.terminate();
  p.waitForFinished();
}

// Without any display (over ssh, in a script) the command line still works:
// help and version print, a mistake is named and exits 2, a run says that
// there is no display and exits 1; nothing aborts.
TEST(App, CommandLineWithoutADisplay) {
  struct Case {
    QStringList args;
    int status;
    const char* out;  // on stdout for status 0, else on stderr
  };
  const Case cases[] = {
      {{"--help"}, 0, "Uporaba: irlpt"},
      {{"--version"}, 0, "irlpt 1."},
      {{"--bogus"}, 2, "nepoznata opcija: --bogus"},
      {{"stray"}, 2, "\"stray\""},
      {{"--parallel", "sim", "ttyS1"}, 2, "\"ttyS1\""},
      {{"--serial"}, 2, "--serial"},
      {{"--serial="}, 2, "--serial traži vrijednost"},
      {{"--serial", ""}, 2, "--serial traži vrijednost"},
      {{"--parallel="}, 2, "--parallel traži vrijednost"},
      {{"--parallel", ""}, 2, "--parallel traži vrijednost"},
      {{"--parallel-trace="}, 2, "--parallel-trace traži vrijednost"},
      {{"--help="}, 2, "opcija --help ne prima vrijednost"},
      // a run: said in Croatian instead of Qt's abort
      {{}, 1, "nema grafičkog zaslona"},
      {{"--serial", "/dev/ttyUSB0", "--parallel", "sim"}, 1, "QT_QPA_PLATFORM=offscreen"},
  };
  auto env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(IRLPT_BINARY, c.args);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.status);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE((c.status == 0 ? out : err).contains(QString::fromUtf8(c.out)))
        << out.toStdString() << err.toStdString();
    if (c.status == 0) {
      EXPECT_EQ(err, "") << "nothing but the text asked for";
    }
  }
}

// A signal ends the program as closing its window does: exit code 0, the
// lock file gone, the terminal's exclusive mode released, so that the next
// run, as another user, gets the port. (SIGHUP reloads: signals_test.cpp.)
TEST(App, EndsCleanlyOnASignalAndTheNextRunGetsThePort) {
  for (int sig : {SIGTERM, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    irlpt::test::Pty pty;
    ASSERT_EQ(::chmod(pty.path().c_str(), 0666), 0);
    const QString lock = LockFileOf(pty.path());
    {
      Running first(pty, false);
      ASSERT_TRUE(first.holdsPort()) << first.err().toStdString();
      ASSERT_TRUE(QFile::exists(lock));
      // the terminal is made exclusive just after it is opened
      ASSERT_TRUE(WaitFor([&] { return Exclusive(pty.path()); }));
      ASSERT_EQ(::kill(static_cast<pid_t>(first.p.processId()), sig), 0);
      ASSERT_TRUE(first.p.waitForFinished(10000));
      EXPECT_EQ(first.p.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(first.p.exitCode(), 0);
    }
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_FALSE(Exclusive(pty.path()));

    Running next(pty, true);
    EXPECT_TRUE(next.holdsPort()) << next.err().toStdString();
    next.p.terminate();
    ASSERT_TRUE(next.p.waitForFinished(10000));
    EXPECT_EQ(next.p.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_FALSE(next.err().contains(QString::fromStdString(pty.path())))
        << next.err().toStdString();
  }
}

// A lock file left by a process that is gone does not keep the port: Qt
// SerialPort takes it as free when it may remove it (its own format and the
// UUCP one). When it may not (another user's file in the shared lock
// folder), the message names the file and how to remove it.
TEST(App, ALockOfAProcessThatIsGone) {
  const pid_t gone = GonePid();
  const QByteArray formats[] = {
      QByteArray::number(gone) + "\nirlpt\n" + QSysInfo::machineHostName().toUtf8() + "\n",
      QByteArray::number(gone).rightJustified(10, ' ') + "\n"};
  for (const QByteArray& content : formats) {
    SCOPED_TRACE(content.toStdString());
    irlpt::test::Pty pty;
    LockFile stale(LockFileOf(pty.path()), content);
    Running program(pty, false);
    EXPECT_TRUE(program.holdsPort()) << program.err().toStdString();
  }
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to leave a lock file another user may not remove";
  irlpt::test::Pty pty;
  ASSERT_EQ(::chmod(pty.path().c_str(), 0666), 0);
  LockFile stale(LockFileOf(pty.path()), formats[1]);
  Running program(pty, true);
  ASSERT_TRUE(WaitFor([&] { return program.err().contains(stale.path); }, 10000))
      << program.err().toStdString();
  EXPECT_TRUE(program.err().contains("sudo rm " + stale.path)) << program.err().toStdString();
  EXPECT_TRUE(program.err().contains(QString::number(gone))) << program.err().toStdString();
  EXPECT_EQ(program.p.state(), QProcess::Running);
}

// The port trace into something that is not a plain file: a FIFO nobody
// reads does not hold up the start (the serial port is opened, the trace
// refused with a reason), a full device is reported, and the program runs.
TEST(App, TraceIntoAFifoWithoutReaderOrAFullDevice) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("trace-fifo");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
  struct Case {
    QString trace;
    const char* reason;
  };
  for (const Case& c : {Case{fifo, "nitko ne čita"}, Case{"/dev/full", "disk je pun"}}) {
    SCOPED_TRACE(c.trace.toStdString());
    irlpt::test::Pty pty;
    Running program(pty, false, {"--parallel-trace", c.trace});
    EXPECT_TRUE(program.holdsPort()) << program.err().toStdString();
    ASSERT_TRUE(WaitFor([&] { return program.err().contains(c.trace); }, 10000))
        << program.err().toStdString();
    const QStringList lines = program.err().split('\n').filter(c.trace);
    ASSERT_EQ(lines.size(), 1) << program.err().toStdString();
    EXPECT_TRUE(lines[0].startsWith("irlpt: Zapis poziva porta (--parallel-trace)"));
    EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.reason))) << lines[0].toStdString();
    EXPECT_EQ(program.p.state(), QProcess::Running);
  }
}

// A trace file whose name is not UTF-8 (a Latin-1 folder or name): the port
// calls go into that very file, and no other file is made beside it. (The
// name cannot pass through QProcess, which takes text: fork and exec.)
TEST(App, TraceFileWhoseNameIsNotUtf8) {
  QTemporaryDir dir;
  const std::string folder = QFile::encodeName(dir.path()).toStdString();
  const std::string trace = folder + "/zapis-\xe8-latin1";
  const std::string socket = folder + "/no-lircd";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::execl(IRLPT_BINARY, "irlpt", "--no-window", "--parallel", "sim", "--lirc", socket.c_str(),
            "--parallel-trace", trace.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  auto content = [&] {
    std::string text;
    if (FILE* f = std::fopen(trace.c_str(), "rb")) {
      char buf[256];
      text.assign(buf, std::fread(buf, 1, sizeof buf, f));
      std::fclose(f);
    }
    return text;
  };
  const bool traced = WaitFor([&] { return content() == "PortOut 888 0\n"; }, 10000);
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(traced) << "trace: \"" << content() << "\"";
  std::vector<std::string> names;  // as bytes: Qt would show the name as other bytes
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
    ::closedir(d);
  }
  EXPECT_EQ(names, std::vector<std::string>{"zapis-\xe8-latin1"});
  for (const std::string& name : names) ::unlink((folder + "/" + name).c_str());
}

namespace {

// The libraries a run may only load for the option that needs them.
const QStringList kOptionalLibraries{"libQt6Network", "libQt6HttpServer", "libmosquitto", "libssl",
                                     "libgpiod"};

QStringList Optional(const QStringList& libraries) {
  QStringList found;
  for (const QString& optional : kOptionalLibraries)
    for (const QString& l : libraries)
      if (l.startsWith(optional) && !found.contains(optional)) found << optional;
  return found;
}

// The file names of the shared objects process `pid` has mapped.
QStringList Mapped(qint64 pid) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  QStringList libraries;
  if (!maps.open(QIODevice::ReadOnly)) return libraries;
  for (const QByteArray& line : maps.readAll().split('\n'))
    if (const int slash = line.lastIndexOf('/'); slash >= 0 && line.contains(".so"))
      libraries << QString::fromLocal8Bit(line.mid(slash + 1));
  return libraries;
}

}  // namespace

// A plain run pays only for what it uses: the program needs no network, web
// or GPIO library, and maps one only with the option that uses it (a module).
TEST(App, AnOptionalLibraryIsMappedOnlyWithItsOption) {
  QProcess readelf;
  readelf.start("readelf", {"-d", IRLPT_BINARY});
  ASSERT_TRUE(readelf.waitForFinished(10000));
  const QString dynamic = QString::fromLocal8Bit(readelf.readAllStandardOutput());
  ASSERT_TRUE(dynamic.contains("(NEEDED)")) << dynamic.toStdString();
  QStringList needed;
  for (const QString& line : dynamic.split('\n'))
    if (line.contains("(NEEDED)")) needed << line.section('[', 1).section(']', 0, 0);
  EXPECT_EQ(Optional(needed), QStringList{}) << needed.join(' ').toStdString();

  struct Case {
    const char* name;
    QStringList extra;
    QStringList mapped;  // of kOptionalLibraries
  };
  const QString broker = QStringLiteral("mqtt://127.0.0.1:%1").arg(irlpt::test::FreePort());
  const Case cases[] = {
      {"plain", {}, {}},
      {"no window", {"--no-window"}, {}},
      // nobody listens on the port: the client is made and retries; it
      // makes its own sockets, and needs no Qt Network for them
      {"mqtt",
       {"--no-window", "--mqtt", broker, "--mqtt-discovery", "none"},
       {"libmosquitto", "libssl"}},
      {"gpio", {"--no-window", "--gpio", "gpiochip99:17"}, {"libgpiod"}},
      {"http",
       {"--no-window", "--http", QString::number(irlpt::test::FreePort())},
       {"libQt6Network", "libQt6HttpServer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    irlpt::test::Pty pty;
    Running run(pty, false, c.extra);
    ASSERT_TRUE(run.holdsPort()) << run.err().toStdString();
    // The MQTT client is made just after the port is opened.
    WaitFor([&] { return Optional(Mapped(run.p.processId())) == c.mapped; }, 3000);
    EXPECT_EQ(Optional(Mapped(run.p.processId())), c.mapped) << run.err().toStdString();
  }
}
