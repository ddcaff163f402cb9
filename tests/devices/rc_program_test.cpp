// SPDX-License-Identifier: GPL-3.0-or-later
// --rc through irlptd: a path that is no IR receiver, one that does not
// exist, --rc auto on a machine without one and a device the service may
// not read are each one message naming the device and what to do, in the
// user's language, and the program runs on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "test_pty.h"

namespace {

using irlpt::test::WaitFor;

struct Irlptd {
  // As root `asNobody` runs it as nobody without groups (root reads anything).
  explicit Irlptd(const QStringList& rc, bool asNobody = false) {
    ::chmod(data.path().toLocal8Bit().constData(), 0777);
    const QStringList args = rc + QStringList{"--parallel", "sim", "--data-dir", data.path()};
    if (asNobody)
      p.start(
          "setpriv",
          QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", IRLPTD_BINARY} + args);
    else
      p.start(IRLPTD_BINARY, args);
    p.waitForStarted();
  }
  ~Irlptd() {
    p.terminate();
    p.waitForFinished();
  }
  // Waits until stderr holds `words` (or the program ended).
  bool said(const QString& words) {
    WaitFor(
        [&] {
          err += QString::fromUtf8(p.readAllStandardError());
          return err.contains(words) || p.state() != QProcess::Running;
        },
        10000);
    return err.contains(words);
  }
  QTemporaryDir data;
  QProcess p;
  QString err;
};

TEST(RcProgram, EachRefusalIsOneMessageAndTheProgramRunsOn) {
  irlpt::test::Pty pty;
  struct Case {
    QStringList args;
    QString words;
  };
  QList<Case> cases = {
      {{"--rc", "/dev/null"},
       "irlptd: /dev/null nije IR prijemnik (nije ni uređaj LIRC ni ulazni uređaj)."},
      {{"--rc", QString::fromStdString(pty.path())},
       QString::fromStdString(pty.path()) + " nije IR prijemnik"},
      {{"--rc", "/dev/irlpt-no-such-lirc9"},
       "irlptd: IR prijemnik /dev/irlpt-no-such-lirc9 ne postoji (je li priključen?)."},
      {{"--rc", "/dev/null", "--language", "en"},
       "irlptd: /dev/null is not an IR receiver (neither a LIRC device nor an input device)."},
  };
  if (QDir("/sys/class/rc").entryList({"rc*"}, QDir::AllEntries).isEmpty())
    cases.append({{"--rc", "auto"}, "irlptd: --rc auto: jezgra nema nijedan IR prijemnik"});
  for (const Case& c : cases) {
    Irlptd run(c.args);
    EXPECT_TRUE(run.said(c.words)) << run.err.toStdString();
    EXPECT_EQ(run.err.count(c.words), 1) << run.err.toStdString();
    EXPECT_EQ(run.p.state(), QProcess::Running) << run.err.toStdString();
  }
}

// A device node the service's user may not read (made as root, read as
// nobody): the message says so and how the group gets it.
TEST(RcProgram, ADeviceThatMayNotBeReadNamesTheRuleForTheGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a device node";
  QTemporaryDir dir;
  ::chmod(dir.path().toLocal8Bit().constData(), 0755);
  const QString node = dir.filePath("lirc0");
  ASSERT_EQ(::mknod(node.toLocal8Bit().constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
  Irlptd run({"--rc", node}, true);
  EXPECT_TRUE(run.said("Nemate dozvolu za čitanje IR prijemnika " + node + ". "))
      << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("SUBSYSTEM==\"lirc\", GROUP=\"irlpt\"")) << run.err.toStdString();
  EXPECT_EQ(run.p.state(), QProcess::Running) << run.err.toStdString();
}

}  // namespace
