#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "code_file.h"

using namespace irlpt;

namespace {

std::array<Code, kChannels> Placeholders() {
  std::array<Code, kChannels> c;
  c.fill(kPlaceholderCode);
  return c;
}

std::array<Code, kChannels> Read(const std::string& content) {
  auto codes = Placeholders();
  LineBuffer lb{};
  int i = -1;
  std::istringstream in(content);
  EXPECT_TRUE(ReadCodes(in, codes, lb, i));
  return codes;
}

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
        ReadCase{"two channels", Line(3, "A1B2") + Line(0, "zz"),
                 {"zz", nullptr, nullptr, "A1B2"}},
        ReadCase{"later line wins", Line(5, "old") + Line(5, "new"),
                 {nullptr, nullptr, nullptr, nullptr, nullptr, "new"}},
        ReadCase{"long code kept whole", Line(1, kLong40), {nullptr, kLong40.c_str()}},
        ReadCase{"spaces of the code kept", Line(2, "  a b  "), {nullptr, nullptr, "  a b  "}},
        ReadCase{"blank code field", Line(4, ""), {nullptr, nullptr, nullptr, nullptr, ""}},
        ReadCase{"bare LF and no final line end",
                 "Dioda  6       Kod          lf\nDioda  7       Kod          end",
                 {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "lf", "end"}},
        ReadCase{"short line gives the empty code", "Dioda  2", {nullptr, nullptr, ""}},
        ReadCase{"leading zeros are a number", "Dioda 07       Kod          z\r\n",
                 {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "z"}},
        ReadCase{"bad index fields are skipped, never channel 0",
                 "\r\n" + std::string("Dioda  8       Kod          eight\r\n") +
                     "Dioda -1       Kod          neg\r\n" + "Dioda  x       Kod          x\r\n" +
                     "Dioda  1.5     Kod          f\r\n" + "garbage\r\n" +
                     std::string(20000, 'q') + "\r\n" + Line(1, "ok"),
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
    LineBuffer lb{};
    return f.ReadAll(codes, lb, i, &msg);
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
  const QString stale = dir.filePath(".diode.dat.Ab12Cd"), fresh = dir.filePath(".diode.dat.Zz99Yy");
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
