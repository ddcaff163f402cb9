// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program finds diode.dat and what it takes from it, through the
// real binary: a folder whose name is no valid UTF-8, a link at diode.dat,
// bare CR line ends, a file far too large. A press on a pty shows in the
// port trace whether the codes were loaded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "code_file.h"
#include "e2e_util.h"
#include "test_pty.h"

namespace {

using namespace irlpt::e2e;
using irlpt::test::WaitFor;
namespace fs = std::filesystem;

// The program started from `exe` on a fresh pty with a port trace.
class ProgramRun {
 public:
  ProgramRun(const QString& exe, const QString& trace) : ProgramRun(exe, {}, trace) {}
  // `exe` with `before` ahead of the program's own arguments.
  ProgramRun(const QString& exe, const QStringList& before, const QString& trace)
      : trace_(trace), program_(Offscreen()) {
    started_ =
        program_.start(exe, before + QStringList{"--serial", QString::fromStdString(pty_.path()),
                                                 "--parallel", "sim", "--parallel-trace", trace});
    started_ = started_ && WaitFor([&] { return !TraceLines(trace_).isEmpty(); }, 15000);
  }
  bool started() const { return started_; }
  // Presses until `line` shows in the trace. (A press that shares the
  // program's 300 ms collect period with the one before is not recognised,
  // by design; the next one is.)
  bool pressShows(const std::string& code, const QString& line) {
    for (int n = 0; n < 25; ++n) {
      pty_.write(code);
      if (WaitFor([&] { return TraceLines(trace_).contains(line); }, 400)) return true;
    }
    return false;
  }
  QStringList messages() { return Messages(program_.err()); }
  // Waits until the program has posted at least one message.
  bool waitForMessage() {
    return WaitFor([&] { return !messages().isEmpty(); }, 10000);
  }
  Child& program() { return program_; }
  QStringList trace() const { return TraceLines(trace_); }

 private:
  irlpt::test::Pty pty_;
  QString trace_;
  Child program_;
  bool started_ = false;
};

void Write(const fs::path& p, const std::string& content) {
  std::ofstream(p, std::ios::binary) << content;
}

// A folder named with a Latin-1 byte (e-acute from an old USB stick): the
// program finds its codes there. It is started through an ASCII link, as a
// desktop entry would; /proc/self/exe still names the real folder.
TEST(CodeFilePlace, AFolderWhoseNameIsNotUtf8HoldsTheCodes) {
  QTemporaryDir base;
  const fs::path folder = fs::path(base.path().toStdString()) / "caf\xe9 irlpt";
  ASSERT_TRUE(fs::create_directory(folder));
  fs::copy_file(IRLPT_BINARY, folder / "irlpt");
  fs::permissions(folder / "irlpt", fs::perms::owner_all);
  Write(folder / "diode.dat", irlpt::FormatCodeLine(3, "K3"));
  const QString start = base.filePath("irlpt");
  fs::create_symlink(folder / "irlpt", start.toStdString());

  ProgramRun run(start, base.filePath("trace"));
  ASSERT_TRUE(run.started()) << run.program().err().toStdString();
  EXPECT_TRUE(run.pressShows("K3", "SetPortBit 888 3"))
      << run.trace().join('\n').toStdString() << run.program().err().toStdString();
  EXPECT_TRUE(run.messages().isEmpty()) << run.program().err().toStdString();
}

// Bare CR line ends (an old Mac editor): each line is its own.
TEST(CodeFilePlace, AFileWithBareCrLineEndsIsReadLineByLine) {
  ProgramFolder folder;
  std::string content = irlpt::FormatCodeLine(1, "K1") + irlpt::FormatCodeLine(2, "K2");
  for (std::size_t at; (at = content.find("\r\n")) != std::string::npos;) content.erase(at + 1, 1);
  folder.writeCodeFile(content);
  ProgramRun run(folder.exe(), folder.file("trace"));
  ASSERT_TRUE(run.started()) << run.program().err().toStdString();
  EXPECT_TRUE(run.pressShows("K1", "SetPortBit 888 1")) << run.trace().join('\n').toStdString();
  EXPECT_TRUE(run.pressShows("K2", "SetPortBit 888 2")) << run.trace().join('\n').toStdString();
  EXPECT_TRUE(run.messages().isEmpty()) << run.program().err().toStdString();
}

// diode.dat a link to codes kept elsewhere: they are loaded.
TEST(CodeFilePlace, ALinkAtDiodeDatLeadsToTheCodes) {
  ProgramFolder folder;
  QTemporaryDir elsewhere;
  Write(elsewhere.filePath("codes").toStdString(), irlpt::FormatCodeLine(6, "K6"));
  fs::create_symlink(elsewhere.filePath("codes").toStdString(), folder.codeFile().toStdString());
  ProgramRun run(folder.exe(), folder.file("trace"));
  ASSERT_TRUE(run.started()) << run.program().err().toStdString();
  EXPECT_TRUE(run.pressShows("K6", "SetPortBit 888 6")) << run.trace().join('\n').toStdString();
  EXPECT_TRUE(run.messages().isEmpty()) << run.program().err().toStdString();
}

// --data-dir: the codes, the channel settings and the line states are in
// that folder; the copies beside the program are left alone.
TEST(CodeFilePlace, DataDirHoldsCodesSettingsAndStates) {
  ProgramFolder folder;
  QTemporaryDir data;
  folder.writeCodeFile(irlpt::FormatCodeLine(2, "K9"));
  Write(folder.file("kanali.ini").toStdString(), "[D2]\nstart=on\n");
  Write(data.filePath("diode.dat").toStdString(), irlpt::FormatCodeLine(4, "K9"));
  Write(data.filePath("kanali.ini").toStdString(), "[D4]\nstart=last\n");
  ProgramRun run(folder.exe(), {"--data-dir", data.path()}, folder.file("trace"));
  ASSERT_TRUE(run.started()) << run.program().err().toStdString();
  EXPECT_TRUE(run.pressShows("K9", "SetPortBit 888 4")) << run.trace().join('\n').toStdString();
  EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(data.filePath("stanje.dat")); }, 5000));
  const QStringList trace = run.trace();
  EXPECT_FALSE(trace.contains("SetPortBit 888 2")) << trace.join('\n').toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder.file("stanje.dat")));
  EXPECT_TRUE(run.messages().isEmpty()) << run.program().err().toStdString();
}

// Without /proc the program cannot learn its own folder: it says so and
// uses no other folder (no diode.dat from the current folder or the root).
// Run in a mount namespace of its own with /proc unmounted (needs root).
TEST(CodeFilePlace, WhenItsOwnFolderIsUnknownItSaysSoAndUsesNoOther) {
  if (::geteuid() != 0 || QProcess::execute("unshare", {"--mount", "true"}) != 0)
    GTEST_SKIP() << "no mount namespace here (needs root and unshare)";
  ProgramFolder folder;
  folder.writeCodeFile(irlpt::FormatCodeLine(3, "K3"));
  // the same process throughout: unshare and sh exec the program
  ProgramRun run("unshare",
                 {"--mount", "sh", "-c", "umount -l /proc && exec \"$0\" \"$@\"", folder.exe()},
                 folder.file("trace"));
  ASSERT_TRUE(run.started()) << run.program().err().toStdString();
  ASSERT_TRUE(run.waitForMessage()) << run.program().err().toStdString();
  const QStringList said = run.messages();
  ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
  EXPECT_TRUE(said[0].contains("ne može doznati u kojoj se mapi nalazi")) << said[0].toStdString();
  EXPECT_TRUE(said[0].contains("diode.dat")) << said[0].toStdString();
  EXPECT_TRUE(run.program().running());
}

// Nor does it read kanali.ini or write stanje.dat anywhere else: started
// from a folder that holds a kanali.ini, it takes nothing from it and writes
// nothing there.
TEST(CodeFilePlace, WhenItsOwnFolderIsUnknownNoSettingsOrStatesAreTakenFromElsewhere) {
  if (::geteuid() != 0 || QProcess::execute("unshare", {"--mount", "true"}) != 0)
    GTEST_SKIP() << "no mount namespace here (needs root and unshare)";
  ProgramFolder folder;
  QTemporaryDir current;
  const fs::path here = current.path().toStdString();
  Write(here / "kanali.ini", "[D2]\nstart=on\n[D5]\nstart=last\n");
  Write(here / "stanje.dat", "00000100 20\n");
  ProgramRun run(
      "unshare",
      {"--mount", "sh", "-c", "cd \"$1\" && shift && umount -l /proc && exec \"$0\" \"$@\"",
       folder.exe(), current.path()},
      folder.file("trace"));
  ASSERT_TRUE(run.started()) << run.program().err().toStdString();
  ASSERT_TRUE(run.waitForMessage()) << run.program().err().toStdString();
  QTest::qWait(300);
  run.program().stop();
  EXPECT_EQ(run.trace(), QStringList{"PortOut 888 0"}) << "settings taken from the current folder";
  const QStringList said = run.messages();
  ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
  EXPECT_TRUE(said[0].contains("kanali.ini")) << said[0].toStdString();
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(here)) ++entries;
  EXPECT_EQ(entries, 2u) << "a file was written into the current folder";
  EXPECT_EQ(ReadAll(QString::fromStdString((here / "stanje.dat").string())), "00000100 20\n");
}

struct Refused {
  const char* name;
  std::string said;  // in the one message at start
  void (*make)(const ProgramFolder&, const QTemporaryDir& elsewhere);
};

std::ostream& operator<<(std::ostream& os, const Refused& c) { return os << c.name; }

class RefusedFile : public ::testing::TestWithParam<Refused> {};

// A file the program will not take: one message at start naming it, the
// program keeps running, and the file is as it was when the program ends.
TEST_P(RefusedFile, IsSaidOnceAndLeftAlone) {
  ProgramFolder folder;
  QTemporaryDir elsewhere;
  GetParam().make(folder, elsewhere);
  struct stat before {};
  ::lstat(folder.codeFile().toLocal8Bit().constData(), &before);
  {
    ProgramRun run(folder.exe(), folder.file("trace"));
    ASSERT_TRUE(run.started()) << run.program().err().toStdString();
    ASSERT_TRUE(run.waitForMessage()) << run.program().err().toStdString();
    const QStringList said = run.messages();
    ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
    EXPECT_TRUE(said[0].contains(QString::fromStdString(GetParam().said))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(folder.codeFile())) << said[0].toStdString();
    EXPECT_TRUE(run.program().running());
  }
  struct stat after {};
  ::lstat(folder.codeFile().toLocal8Bit().constData(), &after);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(
      QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

INSTANTIATE_TEST_SUITE_P(
    E2e, RefusedFile,
    ::testing::Values(Refused{"OverSixteenMiB", "16 MiB",
                              [](const ProgramFolder& f, const QTemporaryDir&) {
                                f.writeCodeFile(irlpt::FormatCodeLine(3, "K3"));
                                ASSERT_EQ(::truncate(f.codeFile().toLocal8Bit().constData(),
                                                     irlpt::CodeFile::kMaxSize + 1),
                                          0);
                              }},
                      Refused{"LinkToNothing", "simbolička veza",
                              [](const ProgramFolder& f, const QTemporaryDir& elsewhere) {
                                fs::create_symlink(elsewhere.filePath("codes").toStdString(),
                                                   f.codeFile().toStdString());
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
