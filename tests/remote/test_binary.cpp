// SPDX-License-Identifier: GPL-3.0-or-later
// The real irlpt-remote program, as scripts use it.
#include "remote_test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace irlpt::remote::test;
using namespace std::chrono_literals;

namespace {

struct Remote {
  QProcess process;

  explicit Remote(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(IRLPT_REMOTE_BIN), args);
  }
  ~Remote() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(2000);
    }
  }
  // The one line the program prints when the device is ready.
  QString firstLine() {
    while (!process.canReadLine())
      if (!process.waitForReadyRead(5000)) return {};
    return QString::fromUtf8(process.readLine()).trimmed();
  }
  pid_t pid() const { return pid_t(process.processId()); }
  bool finish() { return process.waitForFinished(5000); }
  QString err() { return QString::fromUtf8(process.readAllStandardError()); }
  QString out() { return QString::fromUtf8(process.readAllStandardOutput()); }
};

// User + system CPU time of a process, in clock ticks.
long cpuTicks(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::istringstream rest(s.substr(s.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 0; rest >> field; ++i) {
    if (i == 11) utime = std::stol(field);
    if (i == 12) stime = std::stol(field);
  }
  return utime + stime;
}

TEST(RemoteBinary, LinkIsMadeAndRemovedOnSignal) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("daljinski"));

    Remote remote({QStringLiteral("--link"), link});
    ASSERT_EQ(remote.firstLine(), link);
    const QString target = QFileInfo(link).symLinkTarget();
    EXPECT_TRUE(target.startsWith(QStringLiteral("/dev/pts/"))) << target.toStdString();
    {
      Reader reader(link.toStdString());
      EXPECT_TRUE(reader.isOpen());
    }
    ASSERT_EQ(::kill(remote.pid(), sig), 0);
    ASSERT_TRUE(remote.finish());
    EXPECT_EQ(remote.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(remote.process.exitCode(), 0);
    struct stat st {};
    EXPECT_NE(lstat(link.toLocal8Bit().constData(), &st), 0) << "link left behind";
    EXPECT_TRUE(
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)
            .isEmpty());
  }
}

// Whatever is at the --link path stays as it is: a file, a folder, and a
// symbolic link too (one left by a killed run may point at a terminal that
// now belongs to someone else); the message says what to do.
TEST(RemoteBinary, RefusesAnythingAlreadyAtTheLinkPath) {
  for (const char* kind : {"file", "directory", "symlink"}) {
    SCOPED_TRACE(kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zauzeto"));
    const std::string k = kind;
    if (k == "directory") {
      ASSERT_TRUE(QDir().mkdir(path));
    } else if (k == "symlink") {
      ASSERT_EQ(symlink("/dev/pts/nema-ga", path.toLocal8Bit().constData()), 0);
    } else {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("moje\n");
    }
    {
      Remote remote({QStringLiteral("--link"), path});
      ASSERT_TRUE(remote.finish());
      EXPECT_EQ(remote.process.exitCode(), 1);
      const QString err = remote.err();
      EXPECT_TRUE(err.contains(QStringLiteral("ne prepisujem"))) << err.toStdString();
      EXPECT_TRUE(err.contains(path)) << err.toStdString();
      if (k == "symlink") {
        EXPECT_TRUE(err.contains(QStringLiteral("rm ") + path)) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("/dev/pts/nema-ga"))) << err.toStdString();
      }
      EXPECT_TRUE(remote.out().isEmpty());
    }
    const QFileInfo info(path);
    if (k == "symlink") {
      EXPECT_EQ(info.symLinkTarget(), QStringLiteral("/dev/pts/nema-ga"));
    } else if (k == "directory") {
      EXPECT_TRUE(info.isDir());
      EXPECT_FALSE(info.isSymLink());
    } else {
      EXPECT_FALSE(info.isSymLink());
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), QByteArray("moje\n"));
    }
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
              QStringList{QStringLiteral("zauzeto")});
  }
}

TEST(RemoteBinary, CommandLineExitCodes) {
  struct Case {
    QStringList args;
    int exitCode;
    bool onStdout;
    QString contains;
  };
  const Case cases[] = {
      {{QStringLiteral("--help")}, 0, true, QStringLiteral("Uporaba: irlpt-remote")},
      {{QStringLiteral("--help")}, 0, true, QStringLiteral("[--language hr|en]\n")},
      {{QStringLiteral("--version")}, 0, true, QStringLiteral("irlpt-remote 1.")},
      {{QStringLiteral("-v")}, 0, true, QStringLiteral("irlpt-remote 1.")},  // as irlpt -v
      {{QStringLiteral("-V")}, 0, true, QStringLiteral("irlpt-remote 1.")},  // the former form
      {{QStringLiteral("--bogus")},
       2,
       false,
       QStringLiteral("irlpt-remote: nepoznata opcija: --bogus (pomoć: irlpt-remote --help)\n")},
      {{QStringLiteral("--press"), QStringLiteral("1,xyz")}, 2, false, QStringLiteral("xyz")},
      {{QStringLiteral("--link")}, 2, false, QStringLiteral("--link")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    Remote remote(c.args);
    ASSERT_TRUE(remote.finish());
    EXPECT_EQ(remote.process.exitCode(), c.exitCode);
    const QString text = c.onStdout ? remote.out() : remote.err();
    EXPECT_TRUE(text.contains(c.contains)) << text.toStdString();
    // a mistake is one line that points to --help, as irlpt's
    if (c.exitCode == 2) {
      EXPECT_EQ(text.count(u'\n'), 1) << text.toStdString();
      EXPECT_TRUE(text.endsWith(QStringLiteral(" (pomoć: irlpt-remote --help)\n")))
          << text.toStdString();
    }
  }
  // The same without any display (over ssh, in a script): nothing
  // connects to one, nothing aborts, and help comes without warnings.
  QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
    bare.remove(QString::fromLatin1(name));
  for (const Case& c : cases) {
    SCOPED_TRACE("no display: " + c.args.join(' ').toStdString());
    QProcess p;
    p.setProcessEnvironment(bare);
    p.start(QStringLiteral(IRLPT_REMOTE_BIN), c.args);
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.exitCode);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE((c.onStdout ? out : err).contains(c.contains))
        << out.toStdString() << err.toStdString();
    if (c.onStdout) {
      EXPECT_EQ(err, QString()) << "nothing but the text asked for";
    }
  }
  // stdout and stderr pipes whose reader has gone (| head -0): the same
  // exit codes, no death by SIGPIPE.
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  ::close(pipeFds[0]);
  const int writeEnd = pipeFds[1];
  for (const Case& c : cases) {
    SCOPED_TRACE("no reader: " + c.args.join(' ').toStdString());
    QProcess p;
    p.setProcessEnvironment(bare);
    p.setChildProcessModifier([writeEnd] {
      ::dup2(writeEnd, STDOUT_FILENO);
      ::dup2(writeEnd, STDERR_FILENO);
    });
    p.start(QStringLiteral(IRLPT_REMOTE_BIN), c.args);
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.exitCode);
  }
  ::close(writeEnd);
  // A run says there is no display instead of Qt's abort.
  QProcess run;
  run.setProcessEnvironment(bare);
  run.start(QStringLiteral(IRLPT_REMOTE_BIN), {});
  ASSERT_TRUE(run.waitForFinished(5000));
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(run.readAllStandardError())
                  .contains(QString::fromUtf8("nema grafičkog zaslona")));
}

// --press waits for a reader, keeps the presses apart, and afterwards the
// remote sits quietly with nobody reading (the pty hung up on that side).
TEST(RemoteBinary, PressesForScriptsThenIdlesWithoutReader) {
  Remote remote({QStringLiteral("--press"), QStringLiteral("1,ch+")});
  const QString device = remote.firstLine();
  ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/pts/"))) << device.toStdString();
  std::this_thread::sleep_for(200ms);  // nobody reads yet: nothing may be lost

  auto reader = std::make_unique<Reader>(device.toStdString());
  ASSERT_TRUE(reader->isOpen());
  const double opened = nowMs();
  const auto bytes = reader->waitBytes(8, 3s);
  ASSERT_EQ(Reader::text(bytes), "KD1EKCUE");
  EXPECT_GE(bytes[0].ms - opened, 250.0) << "pressed before the reader settled";
  EXPECT_GE(bytes[4].ms - bytes[3].ms, 400.0) << "presses too close together";
  reader->close();

  std::this_thread::sleep_for(100ms);
  const long before = cpuTicks(remote.pid());
  std::this_thread::sleep_for(1s);
  const long used = cpuTicks(remote.pid()) - before;
  EXPECT_LE(used * 1000 / sysconf(_SC_CLK_TCK), 100) << "busy without a reader";
  ASSERT_EQ(remote.process.state(), QProcess::Running);

  reader = std::make_unique<Reader>(device.toStdString());
  ASSERT_TRUE(reader->isOpen());
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Reader::text(reader->bytes()), "");
  reader->close();

  remote.process.terminate();
  ASSERT_TRUE(remote.finish());
  EXPECT_EQ(remote.process.exitCode(), 0);
}

}  // namespace
