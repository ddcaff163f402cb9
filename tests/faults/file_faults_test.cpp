// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the code file: a folder the user may not write, a full disk, the
// program killed while it rewrites the file, a symbolic link at diode.dat,
// two programs on one file and a hand edit while the program runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <random>

#include "code_file.h"
#include "fault_versions.h"
#include "faults_util.h"
#include "test_pty.h"

using namespace irlpt;
using namespace irlpt::test;

namespace {

std::string Slurp(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct HelperRun {
  QStringList messages;
  QStringList codes;  // "K=CODE"
  int status = -1;
};

HelperRun Parse(QProcess& p) {
  HelperRun r;
  EXPECT_TRUE(p.waitForFinished(20000));
  r.status = p.exitCode();
  for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
    if (l.startsWith("message: ")) r.messages << l.mid(9);
    if (l.startsWith("code ")) r.codes << l.mid(5);
  }
  return r;
}

QProcessEnvironment OffscreenEnvironment() {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

// The helper started with "wait": it has read the file and waits to go on.
void StartWaiting(QProcess& p, const QString& dir, int channel, const QString& code) {
  p.setProcessEnvironment(OffscreenEnvironment());
  p.start(IRLPT_FAULT_HELPER, {"capture", dir, QString::number(channel), code, "wait"});
  ASSERT_TRUE(p.waitForStarted());
  while (!p.canReadLine()) ASSERT_TRUE(p.waitForReadyRead(20000)) << "the helper never loaded";
  ASSERT_EQ(p.readLine().trimmed(), "loaded");
}

QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// A capture into a folder the user may not write (0555, the user is not
// root): the code is learned for the run, the message says why it is not
// kept and what to do, and the old file is untouched.
TEST(CodeFileFaults, CaptureIntoAReadOnlyFolderKeepsTheCodeAndTheOldFile) {
  QTemporaryDir dir;
  const std::string old = FormatCodeLine(3, "A1B2");
  { std::ofstream(dir.filePath("diode.dat").toStdString(), std::ios::binary) << old; }
  ::chmod(dir.filePath("diode.dat").toLocal8Bit().constData(), 0644);
  ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
  QProcess p;
  StartAsNobody(p, IRLPT_FAULT_HELPER, {"capture", dir.path(), "5", "five"});
  const HelperRun r = Parse(p);
  ::chmod(dir.path().toLocal8Bit().constData(), 0755);
  ASSERT_EQ(r.status, 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(r.codes, (QStringList{"3=A1B2", "5=five"}));
  ASSERT_FALSE(r.messages.isEmpty());
  EXPECT_TRUE(r.messages[0].contains(dir.path())) << r.messages[0].toStdString();
  EXPECT_TRUE(r.messages[0].contains("ne može se pisati")) << r.messages[0].toStdString();
  EXPECT_TRUE(r.messages[0].contains("--prefix")) << r.messages[0].toStdString();
  for (const QString& m : r.messages)
    EXPECT_TRUE(m.contains("nije mogao spremiti") || m == r.messages[0]);
  EXPECT_EQ(Slurp(dir.filePath("diode.dat")), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"diode.dat"});
}

// A capture onto a full disk: a small filesystem of its own, filled up.
TEST(CodeFileFaults, CaptureOntoAFullDiskKeepsTheCodeAndTheOldFile) {
  QTemporaryDir dir;
  const QByteArray mnt = dir.path().toLocal8Bit();
  if (::mount("irlpt-full", mnt.constData(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small filesystem here (" << std::strerror(errno) << ")";
  struct Unmount {
    QByteArray at;
    ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
  } unmount{mnt};
  const QString path = dir.filePath("diode.dat");
  const std::string old = FormatCodeLine(3, "A1B2");
  { std::ofstream(path.toStdString(), std::ios::binary) << old; }
  {  // fill what is left
    std::ofstream fill(dir.filePath("filler").toStdString(), std::ios::binary);
    const std::string block(4096, 'f');
    for (int n = 0; n < 64 && fill; ++n) fill.write(block.data(), block.size()), fill.flush();
  }
  QProcess p;
  p.setProcessEnvironment(OffscreenEnvironment());
  p.start(IRLPT_FAULT_HELPER, {"capture", dir.path(), "5", std::string(3000, 'L').c_str()});
  const HelperRun r = Parse(p);
  ASSERT_EQ(r.status, 0) << p.readAllStandardError().toStdString();
  ASSERT_EQ(r.codes.size(), 2);
  EXPECT_EQ(r.codes[1], "5=" + QString(3000, 'L'));
  ASSERT_EQ(r.messages.size(), 1) << r.messages.join('\n').toStdString();
  EXPECT_TRUE(r.messages[0].contains("disk je pun")) << r.messages[0].toStdString();
  EXPECT_TRUE(r.messages[0].contains(path)) << r.messages[0].toStdString();
  EXPECT_EQ(Slurp(path), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"diode.dat", "filler"}));
}

// The writer killed at random moments while it rewrites the file again and
// again: after every kill the file is one complete version, the last one
// reported stored or the one being written then.
TEST(CodeFileFaults, KilledAtRandomMomentsTheFileIsAlwaysACompleteVersion) {
  QTemporaryDir dir;
  const QString path = dir.filePath("diode.dat");
  std::mt19937 rng(std::random_device{}());
  long next = 1;  // the first version the next helper writes
  long kills = 0, stored = 0;
  for (int round = 0; round < 100; ++round) {
    QProcess p;
    p.start(IRLPT_FAULT_HELPER, {"store-loop", dir.path(), QString::number(next)});
    ASSERT_TRUE(p.waitForStarted());
    // after a random number of stores and a random extra delay
    const int stores = 1 + static_cast<int>(rng() % 20);
    long last = next - 1;
    QByteArray out;
    ASSERT_TRUE(WaitFor(
        [&] {
          out += p.readAllStandardOutput();
          return out.count('\n') >= stores;
        },
        20000));
    ::usleep(rng() % 3000);
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished();
    ++kills;
    out += p.readAllStandardOutput();
    for (const QByteArray& l : out.split('\n'))
      if (l.startsWith("stored ")) last = l.mid(7).toLong();
    stored += last - next + 1;

    // the file is version `last` or `last + 1`, whole
    const std::string content = Slurp(path);
    bool whole = false;
    for (long v : {last, last + 1})
      if (v >= 1 && content == FormatCodeFile(StoreVersion(v))) {
        whole = true;
        next = v + 1;
      }
    ASSERT_TRUE(whole) << "after kill " << kills << " (last stored " << last
                       << ") the file holds:\n"
                       << content;
    const CodeFile::ReadResult read = CodeFile(path.toStdString()).ReadAll();
    EXPECT_EQ(read.status, CodeFile::ReadStatus::Loaded);
    EXPECT_EQ(read.codes, StoreVersion(next - 1));
  }
  // a kill in the middle of a write leaves that write's temporary file
  // behind (harmless: the program reads diode.dat only)
  const int leftovers = static_cast<int>(
      QDir(dir.path()).entryList({".diode.dat.*"}, QDir::Files | QDir::Hidden).size());
  RecordProperty("leftover_temporaries", leftovers);
  RecordProperty("kills", static_cast<int>(kills));
  RecordProperty("stores", static_cast<int>(stored));
}

// Two programs in one folder, each learning a code while the other runs
// (both read the file before either stores): the file keeps both, and the
// one that stores last takes the other's code into its table.
TEST(CodeFileFaults, TwoProgramsInOneFolderKeepEachOthersCodes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("diode.dat");
  { std::ofstream(path.toStdString(), std::ios::binary) << FormatCodeLine(7, "seven"); }
  QProcess a, b;
  StartWaiting(a, dir.path(), 0, "A0");
  StartWaiting(b, dir.path(), 1, "B1");
  a.write("go\n");
  const HelperRun ra = Parse(a);
  b.write("go\n");
  const HelperRun rb = Parse(b);
  ASSERT_EQ(ra.status, 0) << a.readAllStandardError().toStdString();
  ASSERT_EQ(rb.status, 0) << b.readAllStandardError().toStdString();
  EXPECT_EQ(Slurp(path),
            FormatCodeLine(0, "A0") + FormatCodeLine(1, "B1") + FormatCodeLine(7, "seven"));
  EXPECT_EQ(ra.codes, (QStringList{"0=A0", "7=seven"}));
  EXPECT_EQ(rb.codes, (QStringList{"0=A0", "1=B1", "7=seven"}));
  EXPECT_TRUE(ra.messages.isEmpty()) << ra.messages.join('\n').toStdString();
  ASSERT_EQ(rb.messages.size(), 1) << rb.messages.join('\n').toStdString();
  EXPECT_TRUE(rb.messages[0].contains("promijenjena je izvan programa"))
      << rb.messages[0].toStdString();
  EXPECT_EQ(Entries(dir.path()), QStringList{"diode.dat"});
}

// The user edits diode.dat by hand while the program runs; the next capture
// keeps the edit and says the file was merged.
TEST(CodeFileFaults, AHandEditWhileTheProgramRunsIsKept) {
  QTemporaryDir dir;
  const QString path = dir.filePath("diode.dat");
  { std::ofstream(path.toStdString(), std::ios::binary) << FormatCodeLine(3, "A1B2"); }
  QProcess p;
  StartWaiting(p, dir.path(), 5, "five");
  {  // an editor that writes the file in place
    std::ofstream(path.toStdString(), std::ios::binary)
        << FormatCodeLine(3, "A1B2") << FormatCodeLine(6, "by hand");
  }
  p.write("go\n");
  const HelperRun r = Parse(p);
  ASSERT_EQ(r.status, 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(Slurp(path),
            FormatCodeLine(3, "A1B2") + FormatCodeLine(5, "five") + FormatCodeLine(6, "by hand"));
  EXPECT_EQ(r.codes, (QStringList{"3=A1B2", "5=five", "6=by hand"}));
  ASSERT_EQ(r.messages.size(), 1) << r.messages.join('\n').toStdString();
  EXPECT_TRUE(r.messages[0].contains("promijenjena je izvan programa"))
      << r.messages[0].toStdString();
  EXPECT_TRUE(r.messages[0].contains(path)) << r.messages[0].toStdString();
}

// The program's folder is read-only, diode.dat a link to a file the user may
// write elsewhere (how codes are kept apart from the program): a capture
// replaces that file in its own folder, the link stays, nothing is said.
TEST(CodeFileFaults, ALinkOutOfAReadOnlyFolderIsWrittenThrough) {
  QTemporaryDir dir, elsewhere;
  const QString target = elsewhere.filePath("codes.txt");
  { std::ofstream(target.toStdString(), std::ios::binary) << FormatCodeLine(3, "A1B2"); }
  ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), 0600), 0);
  if (::geteuid() == 0) {  // the helper runs as nobody: the codes are theirs
    ASSERT_EQ(::chown(target.toLocal8Bit().constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(elsewhere.path().toLocal8Bit().constData(), kNobody, kNobody), 0);
  }
  const QString link = dir.filePath("diode.dat");
  ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
  ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
  QProcess p;
  StartAsNobody(p, IRLPT_FAULT_HELPER, {"capture", dir.path(), "5", "five"});
  const HelperRun r = Parse(p);
  ::chmod(dir.path().toLocal8Bit().constData(), 0755);
  ASSERT_EQ(r.status, 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();
  EXPECT_EQ(r.codes, (QStringList{"3=A1B2", "5=five"}));
  EXPECT_EQ(Slurp(target), FormatCodeLine(3, "A1B2") + FormatCodeLine(5, "five"));
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
  struct stat st {};
  ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Entries(dir.path()), QStringList{"diode.dat"});
  EXPECT_EQ(Entries(elsewhere.path()), QStringList{"codes.txt"});
}

// A link to a file that is not there: said at start and when the capture
// window opens; the code is kept for the run; nothing is created anywhere.
TEST(CodeFileFaults, ALinkToNothingIsSaidAndNothingIsWritten) {
  QTemporaryDir dir, elsewhere;
  const QString target = elsewhere.filePath("codes.txt");
  const QString link = dir.filePath("diode.dat");
  ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
  QProcess p;
  p.setProcessEnvironment(OffscreenEnvironment());
  p.start(IRLPT_FAULT_HELPER, {"capture", dir.path(), "5", "five"});
  const HelperRun r = Parse(p);
  ASSERT_EQ(r.status, 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(r.codes, QStringList{"5=five"});
  ASSERT_EQ(r.messages.size(), 2) << r.messages.join('\n').toStdString();
  for (const QString& m : r.messages) {
    EXPECT_TRUE(m.contains("simbolička veza")) << m.toStdString();
    EXPECT_TRUE(m.contains(target)) << m.toStdString();
  }
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
  EXPECT_EQ(Entries(dir.path()), QStringList{"diode.dat"});
  EXPECT_TRUE(Entries(elsewhere.path()).isEmpty());
}
