// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>

#include <QDir>
#include <QFileInfo>

#include "code_file.h"
#include "path_text.h"

using namespace irlpt;

namespace {

std::array<Code, kChannels> Placeholders() {
  std::array<Code, kChannels> c;
  c.fill(kPlaceholderCode);
  return c;
}

std::array<Code, kChannels> Read(const std::string& content) { return ReadCodes(content).codes; }

std::string Line(int k, const std::string& code) { return FormatCodeLine(k, code); }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(CodeLine, LayoutIsByteExact) {
  // channel 3, code A1B2: Dioda, two spaces, 3, seven spaces, Kod, ten spaces, A1B2
  const std::string expected = "Dioda  3       Kod          A1B2\r\n";
  EXPECT_EQ(FormatCodeLine(3, "A1B2"), expected);
  EXPECT_EQ(expected.size(), 32u + 2u);
  for (int k = 0; k < kChannels; ++k) {
    std::string l = FormatCodeLine(k, "x");
    EXPECT_EQ(l.substr(0, 8), std::string("Dioda  ") + char('0' + k));
    EXPECT_EQ(l.substr(14, 5), " Kod ");
    EXPECT_EQ(l.substr(28), "x\r\n");
  }
}

struct ReadCase {
  const char* name;
  std::string content;
  std::array<const char*, kChannels> expected;  // nullptr: placeholder
};

class ReaderTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReaderTable, GivesCodes) {
  const ReadCase& c = GetParam();
  auto codes = Read(c.content);
  for (int k = 0; k < kChannels; ++k)
    EXPECT_EQ(codes[k], c.expected[k] ? Code(c.expected[k]) : Code(kPlaceholderCode))
        << c.name << " channel " << k;
}

const std::string kLong40 = "0123456789abcdefghijABCDEFGHIJ0123456789";

INSTANTIATE_TEST_SUITE_P(
    Files, ReaderTable,
    ::testing::Values(
        ReadCase{"empty", "", {}},
        ReadCase{"two channels", Line(3, "A1B2") + Line(0, "zz"), {"zz", nullptr, nullptr, "A1B2"}},
        ReadCase{"later line wins",
                 Line(5, "old") + Line(5, "new"),
                 {nullptr, nullptr, nullptr, nullptr, nullptr, "new"}},
        ReadCase{"long code kept whole", Line(1, kLong40), {nullptr, kLong40.c_str()}},
        ReadCase{"spaces of the code kept", Line(2, "  a b  "), {nullptr, nullptr, "  a b  "}},
        ReadCase{"blank code field", Line(4, ""), {nullptr, nullptr, nullptr, nullptr, ""}},
        ReadCase{"bare LF and no final line end",
                 "Dioda  6       Kod          lf\nDioda  7       Kod          end",
                 {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "lf", "end"}},
        ReadCase{"bare CR line ends",
                 "Dioda  1       Kod          one\rDioda  2       Kod          two\r",
                 {nullptr, "one", "two"}},
        ReadCase{"CR, LF and CR LF mixed, empty lines between",
                 "Dioda  1       Kod          one\r\r\nDioda  2       Kod          two\n\r"
                 "Dioda  3       Kod          three\r\n\nDioda  4       Kod          four",
                 {nullptr, "one", "two", "three", "four"}},
        ReadCase{"short line gives the empty code", "Dioda  2", {nullptr, nullptr, ""}},
        ReadCase{"leading zeros are a number",
                 "Dioda 07       Kod          z\r\n",
                 {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "z"}},
        ReadCase{"bad index fields are skipped, never channel 0",
                 "\r\n" + std::string("Dioda  8       Kod          eight\r\n") +
                     "Dioda -1       Kod          neg\r\n" + "Dioda  x       Kod          x\r\n" +
                     "Dioda  1.5     Kod          f\r\n" + "garbage\r\n" + std::string(20000, 'q') +
                     "\r\n" + Line(1, "ok"),
                 {nullptr, "ok"}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Reader, EveryByteValueSurvivesWriteAndRead) {
  Code all;
  for (int b = 0; b < 256; ++b)
    if (b != '\r' && b != '\n') all.push_back(static_cast<char>(b));
  std::array<Code, kChannels> table = Placeholders();
  table[6] = all;
  table[0] = std::string("\0\xff", 2);
  auto back = Read(FormatCodeFile(table));
  EXPECT_EQ(back, table);
}

TEST(Reader, JunkNeverCrashesAndKeepsValidLines) {
  std::string junk;
  for (int n = 0; n < 5000; ++n) junk.push_back(static_cast<char>((n * 7919) & 0xff));
  auto codes = Read(junk + "\n" + Line(2, "ok") + junk);
  EXPECT_EQ(codes[2].substr(0, 2), "ok");
}

TEST(FileFormat, WritesOnlyLearnedCodesThatFitTheLayout) {
  auto table = Placeholders();
  table[3] = "A1B2";
  table[1] = "bad\r\ncode";
  table[7] = "";
  EXPECT_EQ(FormatCodeFile(table), Line(3, "A1B2") + Line(7, ""));
  EXPECT_FALSE(CodeFitsFile("a\rb"));
  EXPECT_FALSE(CodeFitsFile("a\nb"));
  EXPECT_TRUE(CodeFitsFile(std::string("\0x", 2)));
}

class CodeFileOnDisk : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  CodeFile f{dir.filePath("diode.dat").toStdString()};
  std::array<Code, kChannels> codes = Placeholders();
  int i = 0;
  std::string msg;

  std::string path() const { return f.path().string(); }
  void put(const std::string& content) { std::ofstream(path(), std::ios::binary) << content; }
  CodeFile::ReadStatus readAll() {
    CodeFile::ReadResult read = f.ReadAll();
    codes = read.codes;
    i = read.lastChannel;
    msg = read.message;
    return read.status;
  }
};

TEST_F(CodeFileOnDisk, MissingFileIsAFirstStart) {
  EXPECT_EQ(readAll(), CodeFile::ReadStatus::Missing);
  EXPECT_TRUE(msg.empty());
  EXPECT_EQ(codes, Placeholders());
  EXPECT_FALSE(f.readFailed());
}

TEST_F(CodeFileOnDisk, LoadsFileAndLeavesLastChannelInI) {
  put(Line(4, "four") + Line(2, "two"));
  EXPECT_EQ(readAll(), CodeFile::ReadStatus::Loaded);
  EXPECT_EQ(codes[4], "four");
  EXPECT_EQ(codes[2], "two");
  EXPECT_EQ(i, 2);
}

TEST_F(CodeFileOnDisk, UnreadableFileIsReportedAndNeverOverwritten) {
  // a directory where the file should be: unreadable even for root
  ASSERT_EQ(::mkdir(path().c_str(), 0755), 0);
  EXPECT_EQ(readAll(), CodeFile::ReadStatus::Unreadable);
  EXPECT_NE(msg.find(path()), std::string::npos);
  EXPECT_NE(msg.find("ne može pročitati"), std::string::npos);
  EXPECT_EQ(codes, Placeholders());
  EXPECT_TRUE(f.readFailed());

  std::string why;
  EXPECT_FALSE(f.OpenForWriting(&why));
  EXPECT_NE(why.find("neće spremati"), std::string::npos);
  auto table = Placeholders();
  table[0] = "new";
  EXPECT_FALSE(f.Store(table, &why));
  struct stat st {};
  ASSERT_EQ(::stat(path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(CodeFileOnDisk, FifoInPlaceOfTheFileDoesNotHang) {
  ASSERT_EQ(::mkfifo(path().c_str(), 0644), 0);
  EXPECT_EQ(readAll(), CodeFile::ReadStatus::Unreadable);
  EXPECT_FALSE(msg.empty());
}

TEST_F(CodeFileOnDisk, StoreReplacesTheWholeFileAndLeavesNoTemporaries) {
  put("old content\r\n");
  ::chmod(path().c_str(), 0640);
  auto table = Placeholders();
  table[5] = "five";
  std::string msg;
  ASSERT_TRUE(f.OpenForWriting(&msg)) << msg;
  ASSERT_TRUE(f.Store(table, &msg)) << msg;
  EXPECT_EQ(Slurp(path()), Line(5, "five"));
  struct stat st {};
  ::stat(path().c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the user's permissions stay
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"diode.dat"});
}

TEST_F(CodeFileOnDisk, TemporariesLeftByAnInterruptedWriteAreClearedAway) {
  const QString stale = dir.filePath(".diode.dat.Ab12Cd"),
                fresh = dir.filePath(".diode.dat.Zz99Yy");
  const QString other = dir.filePath(".diode.dat.notours");
  for (const QString& name : {stale, fresh, other}) QFile(name).open(QIODevice::WriteOnly);
  QFile old(stale);
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-600),
                              QFileDevice::FileModificationTime));
  old.close();
  ASSERT_TRUE(f.OpenForWriting(&msg)) << msg;
  EXPECT_FALSE(QFile::exists(stale));
  EXPECT_TRUE(QFile::exists(fresh));  // may be a write in progress
  EXPECT_TRUE(QFile::exists(other));
}

TEST(PathForMessage, KeepsValidUtf8AndMarksEveryOtherByte) {
  struct Case {
    std::string bytes, shown;
  } cases[] = {
      {"/home/ana/irlpt", "/home/ana/irlpt"},
      {"/home/ana/k\xc3\xb4\xc4\x91/\xe2\x82\xac/\xf0\x9f\x98\x80",
       "/home/ana/k\xc3\xb4\xc4\x91/\xe2\x82\xac/\xf0\x9f\x98\x80"},
      {"/media/caf\xe9/irlpt", "/media/caf\xef\xbf\xbd/irlpt"},      // Latin-1 e-acute
      {"/a\xc3", "/a\xef\xbf\xbd"},                                  // cut short
      {"/a\xc0\xaf", "/a\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong slash
      {"/a\xed\xa0\x80", "/a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // surrogate
      {"/a\xf4\x90\x80\x80", "/a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // > U+10FFFF
      {"\x80x", "\xef\xbf\xbdx"},
  };
  for (const Case& c : cases) EXPECT_EQ(PathForMessage(c.bytes), c.shown) << c.bytes;
  // whatever the bytes, the result is valid UTF-8 that Qt takes without loss
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string shown = PathForMessage(all);
  EXPECT_EQ(QString::fromUtf8(shown).toUtf8().toStdString(), shown);
}

namespace {

// Two folders: the program's (where diode.dat is) and one elsewhere that
// holds the real file when diode.dat is a link.
class CodeFileElsewhere : public CodeFileOnDisk {
 protected:
  QTemporaryDir other;
  std::string target() const { return other.filePath("codes.txt").toStdString(); }
  static QStringList Entries(const QString& d) {
    return QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }
  static std::string LinkText(const std::string& p) {
    std::error_code ec;
    return std::filesystem::read_symlink(p, ec).string();
  }
};

std::array<Code, kChannels> With(int k, const Code& code) {
  auto t = Placeholders();
  t[k] = code;
  return t;
}

}  // namespace

// diode.dat -> (relative) other/link2 -> codes.txt: the store replaces
// codes.txt in its own folder; both links stay as they were.
TEST_F(CodeFileElsewhere, StoreWritesThroughAChainOfLinksAndLeavesThemAlone) {
  { std::ofstream(target(), std::ios::binary) << Line(3, "A1B2"); }
  ASSERT_EQ(::chmod(target().c_str(), 0600), 0);
  const std::string link2 = other.filePath("link2").toStdString();
  ASSERT_EQ(::symlink("codes.txt", link2.c_str()), 0);
  const std::string rel = std::filesystem::relative(link2, dir.path().toStdString()).string();
  ASSERT_EQ(::symlink(rel.c_str(), path().c_str()), 0);

  EXPECT_EQ(readAll(), CodeFile::ReadStatus::Loaded) << msg;
  EXPECT_EQ(codes[3], "A1B2");
  ASSERT_TRUE(f.OpenForWriting(&msg)) << msg;
  ChannelTable m;
  m.codes = codes;
  m.codes[5] = "five";
  m.captured[5] = 1;
  ASSERT_TRUE(f.Store(m, &msg)) << msg;
  EXPECT_TRUE(msg.empty()) << msg;

  EXPECT_EQ(Slurp(target()), Line(3, "A1B2") + Line(5, "five"));
  EXPECT_EQ(LinkText(path()), rel);
  EXPECT_EQ(LinkText(link2), "codes.txt");
  struct stat st {};
  ASSERT_EQ(::stat(target().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the target's permissions stay
  EXPECT_EQ(Entries(dir.path()), QStringList{"diode.dat"});
  EXPECT_EQ(Entries(other.path()), (QStringList{"codes.txt", "link2"}));
}

TEST_F(CodeFileElsewhere, ALinkToNothingIsReportedAndNothingIsWritten) {
  ASSERT_EQ(::symlink(target().c_str(), path().c_str()), 0);
  EXPECT_EQ(readAll(), CodeFile::ReadStatus::Unreadable);
  EXPECT_NE(msg.find("simbolička veza"), std::string::npos) << msg;
  EXPECT_NE(msg.find(target()), std::string::npos) << msg;
  EXPECT_EQ(codes, Placeholders());
  std::string why;
  EXPECT_FALSE(f.OpenForWriting(&why));
  EXPECT_NE(why.find(target()), std::string::npos) << why;
  EXPECT_FALSE(f.Store(With(1, "one"), &why));
  // and when the link goes dangling after a good start
  CodeFile later(path());
  EXPECT_FALSE(later.Store(With(1, "one"), &why));
  EXPECT_NE(why.find("simbolička veza"), std::string::npos) << why;
  EXPECT_EQ(LinkText(path()), target());
  EXPECT_EQ(Entries(dir.path()), QStringList{"diode.dat"});
  EXPECT_TRUE(Entries(other.path()).isEmpty());
}

TEST_F(CodeFileElsewhere, StaleTemporariesAreClearedWhereTheTemporariesAreMade) {
  { std::ofstream(target(), std::ios::binary) << Line(3, "A1B2"); }
  ASSERT_EQ(::symlink(target().c_str(), path().c_str()), 0);
  const QString stale = other.filePath(".codes.txt.Ab12Cd");
  QFile old(stale);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-600),
                              QFileDevice::FileModificationTime));
  old.close();
  ASSERT_TRUE(f.OpenForWriting(&msg)) << msg;
  EXPECT_FALSE(QFile::exists(stale));
}

TEST_F(CodeFileElsewhere, TheFolderCheckIsOnTheTargetsFolder) {
  { std::ofstream(target(), std::ios::binary) << Line(3, "A1B2"); }
  ASSERT_EQ(::symlink(target().c_str(), path().c_str()), 0);
  ASSERT_EQ(readAll(), CodeFile::ReadStatus::Loaded);
  // the target's folder is gone: the link's folder is writable, and no use
  ASSERT_TRUE(QFile::remove(QString::fromStdString(target())));
  ASSERT_TRUE(QDir(other.path()).removeRecursively());
  EXPECT_FALSE(f.OpenForWriting(&msg));
  EXPECT_NE(msg.find(target()), std::string::npos) << msg;
}

TEST_F(CodeFileOnDisk, AFileOverSixteenMiBIsRefusedUnreadAndNeverOverwritten) {
  for (std::int64_t size : {CodeFile::kMaxSize + 1, std::int64_t{2} << 30}) {
    SCOPED_TRACE(size);
    put(Line(3, "A1B2"));
    ASSERT_EQ(::truncate(path().c_str(), size), 0);  // sparse: no disk used
    CodeFile big(path());
    const CodeFile::ReadResult read = big.ReadAll();
    codes = read.codes;
    msg = read.message;
    EXPECT_EQ(read.status, CodeFile::ReadStatus::Unreadable);
    EXPECT_NE(msg.find("16 MiB"), std::string::npos) << msg;
    EXPECT_NE(msg.find(path()), std::string::npos) << msg;
    EXPECT_EQ(codes, Placeholders());
    EXPECT_TRUE(big.readFailed());
    std::string why;
    EXPECT_FALSE(big.OpenForWriting(&why));
    EXPECT_NE(why.find("16 MiB"), std::string::npos) << why;
    EXPECT_FALSE(big.Store(With(1, "one"), &why));
    struct stat st {};
    ASSERT_EQ(::stat(path().c_str(), &st), 0);
    EXPECT_EQ(st.st_size, size);
  }
  // the limit itself is still a code file
  put(Line(3, "A1B2"));
  ASSERT_EQ(::truncate(path().c_str(), CodeFile::kMaxSize), 0);
  codes = Placeholders();
  EXPECT_EQ(readAll(), CodeFile::ReadStatus::Loaded) << msg;
  EXPECT_EQ(codes[3].substr(0, 4), "A1B2");
}

// A hand edit while the program runs: the file's lines win for channels
// not learned in this run, the learned ones stay, one message says so.
TEST_F(CodeFileOnDisk, AnEditMadeWhileRunningIsMergedAndSaid) {
  put(Line(2, "two") + Line(6, "six"));
  ChannelTable m;
  for (int k = 0; k < kChannels; ++k) m.Reset(k);
  CodeFile::ReadResult read = f.ReadAll();
  ASSERT_EQ(read.status, CodeFile::ReadStatus::Loaded);
  m.codes = read.codes;
  ASSERT_TRUE(f.OpenForWriting(&msg)) << msg;

  put(Line(2, "edited") + Line(4, "added") + Line(5, "handfive"));  // D6 removed by hand
  m.codes[5] = "five";
  m.captured[5] = 1;
  ASSERT_TRUE(f.Store(m, &msg));
  EXPECT_EQ(Slurp(path()), Line(2, "edited") + Line(4, "added") + Line(5, "five"));
  EXPECT_EQ(m.codes[2], "edited");
  EXPECT_EQ(m.codes[4], "added");
  EXPECT_EQ(m.codes[6], kPlaceholderCode);
  EXPECT_NE(msg.find("promijenjena je izvan programa"), std::string::npos) << msg;
  EXPECT_NE(msg.find("D5"), std::string::npos) << msg;  // the edit of D5 gave way

  // nothing changed since: no merge, no message
  m.codes[7] = "seven";
  m.captured[7] = 1;
  ASSERT_TRUE(f.Store(m, &msg));
  EXPECT_TRUE(msg.empty()) << msg;
  EXPECT_EQ(Slurp(path()),
            Line(2, "edited") + Line(4, "added") + Line(5, "five") + Line(7, "seven"));

  // replaced by another file (an editor that renames), same size
  const std::string replacement =
      Line(2, "EDITED") + Line(4, "added") + Line(5, "five") + Line(7, "seven");
  const std::string tmp = dir.filePath("x").toStdString();
  { std::ofstream(tmp, std::ios::binary) << replacement; }
  ASSERT_EQ(::rename(tmp.c_str(), path().c_str()), 0);
  m.codes[0] = "zero";
  m.captured[0] = 1;
  ASSERT_TRUE(f.Store(m, &msg));
  EXPECT_EQ(m.codes[2], "EDITED");
  EXPECT_FALSE(msg.empty());
}

// Two programs on one file (two CodeFile objects): neither loses the other's
// code, whichever stores last.
TEST_F(CodeFileOnDisk, TwoWritersKeepEachOthersCodes) {
  put(Line(7, "seven"));
  CodeFile a(path()), b(path());
  ChannelTable ma, mb;
  for (int k = 0; k < kChannels; ++k) ma.Reset(k), mb.Reset(k);
  for (auto [file, table] : {std::pair{&a, &ma}, std::pair{&b, &mb}}) {
    CodeFile::ReadResult read = file->ReadAll();
    ASSERT_EQ(read.status, CodeFile::ReadStatus::Loaded);
    table->codes = read.codes;
  }
  ma.codes[0] = "A0", ma.captured[0] = 1;
  ASSERT_TRUE(a.Store(ma, &msg)) << msg;
  mb.codes[1] = "B1", mb.captured[1] = 1;
  ASSERT_TRUE(b.Store(mb, &msg)) << msg;
  ma.codes[2] = "A2", ma.captured[2] = 1;
  ASSERT_TRUE(a.Store(ma, &msg)) << msg;
  EXPECT_EQ(Slurp(path()), Line(0, "A0") + Line(1, "B1") + Line(2, "A2") + Line(7, "seven"));
  EXPECT_EQ(mb.codes[0], "A0");
  EXPECT_EQ(ma.codes[1], "B1");
}

// While another writer holds the lock the store gives up within a bounded
// wait: the code stays in the table, the file as it was; the next store
// after the lock is free saves it.
TEST_F(CodeFileOnDisk, AHeldLockMakesTheStoreGiveUpAndKeepTheCode) {
  put(Line(7, "seven"));
  ChannelTable m;
  for (int k = 0; k < kChannels; ++k) m.Reset(k);
  CodeFile::ReadResult read = f.ReadAll();
  ASSERT_EQ(read.status, CodeFile::ReadStatus::Loaded);
  m.codes = read.codes;
  const int held = ::open(dir.path().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  m.codes[1] = "one", m.captured[1] = 1;
  EXPECT_FALSE(f.Store(m, &msg));
  EXPECT_NE(msg.find("drugi program"), std::string::npos) << msg;
  EXPECT_EQ(m.codes[1], "one");
  EXPECT_EQ(Slurp(path()), Line(7, "seven"));
  ::close(held);
  ASSERT_TRUE(f.Store(m, &msg)) << msg;
  EXPECT_EQ(Slurp(path()), Line(1, "one") + Line(7, "seven"));
}

// A folder name that is no valid UTF-8: the file is found by its bytes and
// the message shows the name with U+FFFD for the byte that is not text.
TEST(CodeFileBytes, AFolderNameThatIsNotUtf8IsUsedAsBytesAndShownReplaced) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/caf\xe9";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  { std::ofstream(folder + "/diode.dat", std::ios::binary) << Line(3, "A1B2"); }
  CodeFile f(folder + "/diode.dat");
  CodeFile::ReadResult read = f.ReadAll();
  ASSERT_EQ(read.status, CodeFile::ReadStatus::Loaded);
  std::array<Code, kChannels> codes = read.codes;
  std::string msg;
  EXPECT_EQ(codes[3], "A1B2");
  ChannelTable m;
  m.codes = codes;
  m.codes[5] = "five", m.captured[5] = 1;
  ASSERT_TRUE(f.Store(m, &msg)) << msg;
  EXPECT_EQ(Slurp(folder + "/diode.dat"), Line(3, "A1B2") + Line(5, "five"));

  const std::string shown = dir.path().toStdString() + "/caf\xef\xbf\xbd/diode.dat";
  EXPECT_EQ(f.displayPath(), shown);
  ASSERT_EQ(::unlink((folder + "/diode.dat").c_str()), 0);
  ASSERT_EQ(::mkdir((folder + "/diode.dat").c_str(), 0755), 0);
  CodeFile unreadable(folder + "/diode.dat");
  read = unreadable.ReadAll();
  EXPECT_EQ(read.status, CodeFile::ReadStatus::Unreadable);
  EXPECT_NE(read.message.find(shown), std::string::npos) << read.message;
}

TEST(CodeFileUnavailable, NothingIsReadOrWrittenAndTheReasonIsSaid) {
  QTemporaryDir dir;
  const QString was = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  CodeFile f = CodeFile::Unavailable("mapa programa nije poznata");
  const CodeFile::ReadResult read = f.ReadAll();
  EXPECT_EQ(read.status, CodeFile::ReadStatus::Unreadable);
  EXPECT_EQ(read.message, "mapa programa nije poznata");
  EXPECT_EQ(read.codes, Placeholders());
  std::string msg;
  EXPECT_FALSE(f.OpenForWriting(&msg));
  EXPECT_EQ(msg, "mapa programa nije poznata");
  EXPECT_FALSE(f.Store(With(0, "x"), &msg));
  QDir::setCurrent(was);
  EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}
