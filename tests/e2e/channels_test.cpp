// SPDX-License-Identifier: GPL-3.0-or-later
// kanali.ini and stanje.dat through the real program: a pty as the receiver,
// the port trace as the lines.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "channels_util.h"
#include "code_file.h"
#include "line_state_file.h"

namespace {

using namespace irlpt::e2e;
using irlpt::FormatCodeLine;

QString Set(int k) { return QStringLiteral("SetPortBit 888 %1").arg(k); }
QString Clr(int k) { return QStringLiteral("ClrPortBit 888 %1").arg(k); }
const QString kCleared = QStringLiteral("PortOut 888 0");

// How many writes of a file named `name` in `folder` began from the moment
// this is made: each replace of stanje.dat creates its temporary, named
// ".stanje.dat." and six characters, beside it.
class Writes {
 public:
  Writes(const QString& folder, const std::string& name)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), prefix_("." + name + ".") {
    EXPECT_GE(::inotify_add_watch(fd_, folder.toLocal8Bit().constData(), IN_CREATE), 0);
  }
  ~Writes() { ::close(fd_); }
  int count() {
    alignas(inotify_event) char buf[4096];
    ssize_t n;
    while ((n = ::read(fd_, buf, sizeof buf)) > 0)
      for (char* p = buf; p < buf + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->len && std::string_view(e->name).starts_with(prefix_)) ++count_;
        p += sizeof(inotify_event) + e->len;
      }
    return count_;
  }

 private:
  int fd_;
  std::string prefix_;
  int count_ = 0;
};

class ChannelsE2e : public ::testing::Test {
 protected:
  ProgramFolder folder_;
  Station station_{folder_};
};

TEST_F(ChannelsE2e, EachModeDoesWhatItSays) {
  station_.write("diode.dat",
                 FormatCodeLine(0, "T0") + FormatCodeLine(1, "N1") + FormatCodeLine(2, "F2"));
  station_.write("kanali.ini", "[D0]\nmode=toggle\n[D1]\nmode=on\n[D2]\nmode=off\nstart=on\n");
  ASSERT_TRUE(station_.start(2)) << station_.program().err().toStdString();
  EXPECT_EQ(station_.lines(), (QStringList{kCleared, Set(2)}));
  EXPECT_TRUE(station_.press("T0"));
  EXPECT_TRUE(station_.press("T0"));
  EXPECT_TRUE(station_.press("N1"));
  EXPECT_TRUE(station_.press("N1", 0));  // on already: no port call
  EXPECT_TRUE(station_.press("F2"));
  EXPECT_TRUE(station_.press("F2", 0));
  EXPECT_EQ(station_.lines(), (QStringList{kCleared, Set(2), Set(0), Clr(0), Set(1), Clr(2)}));
  EXPECT_TRUE(Messages(station_.program().err()).isEmpty())
      << station_.program().err().toStdString();
}

// The trace has no time stamps: it is read every millisecond, and a line's
// time is when it first shows. A loaded machine can delay a reading, so the
// best of a few pulses counts.
TEST_F(ChannelsE2e, APulseLastsPulseMs) {
  constexpr int kPulseMs = 300, kTolerance = 20;
  station_.write("diode.dat", FormatCodeLine(3, "P3"));
  station_.write("kanali.ini", "[D3]\nmode=pulse\npulse_ms=300\n");
  ASSERT_TRUE(station_.start(1)) << station_.program().err().toStdString();
  std::vector<qint64> lengths;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const qsizetype before = station_.lines().size();
    QElapsedTimer clock;
    qint64 setAt = -1, clrAt = -1;
    station_.pty().write("P3");
    clock.start();
    while (clrAt < 0 && clock.elapsed() < 5000) {
      const QStringList lines = station_.lines();
      const qint64 now = clock.nsecsElapsed();
      if (setAt < 0 && lines.size() > before) setAt = now;
      if (lines.size() > before + 1) clrAt = now;
      QThread::usleep(1000);
    }
    ASSERT_GE(setAt, 0);
    ASSERT_GE(clrAt, 0) << "the pulse did not end";
    EXPECT_EQ(station_.lines().mid(before), (QStringList{Set(3), Clr(3)}));
    lengths.push_back((clrAt - setAt) / 1000000);
    if (std::abs(lengths.back() - kPulseMs) <= kTolerance) break;
    QTest::qWait(350);
  }
  EXPECT_LE(std::abs(lengths.back() - kPulseMs), kTolerance)
      << "pulses measured (ms): " << ::testing::PrintToString(lengths);
  RecordProperty("pulse_ms_measured", static_cast<int>(lengths.back()));
}

// Ended (SIGTERM, as closing the window) in the middle of a pulse, the
// pulse ends then: a gate's relay is not held until the next start. The
// other lines are left as they are.
// A serial button held: its burst every 100 ms. With hold_codes= the line
// toggles once, at the long press (the bursts seen one after another for
// hold_ms), and not at each period's first burst.
TEST_F(ChannelsE2e, AHeldSerialButtonIsOneLongPress) {
  constexpr int kHoldMs = 600;
  station_.write("kanali.ini", "[general]\nhold_ms=600\n[D4]\nhold_codes=H4\n");
  ASSERT_TRUE(station_.start(1)) << station_.program().err().toStdString();
  QElapsedTimer held;
  held.start();
  qint64 onAt = -1;
  while (held.elapsed() < 2 * kHoldMs) {
    station_.pty().write("H4");
    QTest::qWait(100);
    if (onAt < 0 && station_.lines().size() > 1) onAt = held.elapsed();
  }
  QTest::qWait(700);  // past the release
  EXPECT_EQ(station_.lines(), (QStringList{kCleared, Set(4)}));
  EXPECT_GE(onAt, kHoldMs);
  std::printf("hold_ms %d, a serial burst every 100 ms: on in the trace by %lld ms\n", kHoldMs,
              static_cast<long long>(onAt));
  // A single burst is no long press.
  EXPECT_TRUE(station_.press("H4", 0));
}

// Start states that would put two lines of an interlock group on are
// refused: neither goes on, one message names them; the others start.
TEST_F(ChannelsE2e, StartStatesThatBreakAnInterlockAreRefused) {
  station_.write("kanali.ini",
                 "[D0]\ninterlock=rolete\nstart=on\n[D1]\ninterlock=rolete\nstart=on\n"
                 "[D6]\nstart=on\n");
  ASSERT_TRUE(station_.start(2)) << station_.program().err().toStdString();
  EXPECT_EQ(station_.lines(), (QStringList{kCleared, Set(6)}));
  const QStringList said = Messages(station_.program().err());
  ASSERT_EQ(said.size(), 1) << station_.program().err().toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("D0, D1"))) << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("\"rolete\""))) << said[0].toStdString();
}

TEST_F(ChannelsE2e, EndingDuringAPulseEndsThePulseAndLeavesTheOtherLines) {
  station_.write("diode.dat", FormatCodeLine(3, "G3") + FormatCodeLine(4, "T4"));
  station_.write("kanali.ini", "[D3]\nmode=pulse\npulse_ms=60000\n");
  ASSERT_TRUE(station_.start(1)) << station_.program().err().toStdString();
  EXPECT_TRUE(station_.press("G3"));
  EXPECT_TRUE(station_.press("T4"));
  station_.program().stop();
  EXPECT_EQ(station_.program().process().exitCode(), 0);
  EXPECT_EQ(station_.lines(), (QStringList{kCleared, Set(3), Set(4), Clr(3)}));
}

TEST_F(ChannelsE2e, ExtraCodesWithEscapesMatchAsTheLearnedOne) {
  station_.write("diode.dat", FormatCodeLine(4, "L4"));
  station_.write("kanali.ini", "[D4]\ncodes=\\x1b[A , a\\,b,back\\\\slash,\\x00\\xff,tab\\there\n");
  ASSERT_TRUE(station_.start(1)) << station_.program().err().toStdString();
  for (const std::string& code :
       {std::string("\x1b[A"), std::string("a,b"), std::string("back\\slash"),
        std::string("\0\xff", 2), std::string("tab\there"), std::string("L4")})
    EXPECT_TRUE(station_.press(code)) << code;
  EXPECT_TRUE(station_.press("a\\,b", 0));
  EXPECT_TRUE(station_.press("\\x1b[A", 0));
  EXPECT_EQ(station_.lines(),
            (QStringList{kCleared, Set(4), Clr(4), Set(4), Clr(4), Set(4), Clr(4)}));
  EXPECT_TRUE(Messages(station_.program().err()).isEmpty())
      << station_.program().err().toStdString();
}

TEST_F(ChannelsE2e, StartStatesAcrossARestart) {
  station_.write("diode.dat",
                 FormatCodeLine(2, "C2") + FormatCodeLine(5, "C5") + FormatCodeLine(6, "C6"));
  station_.write("kanali.ini",
                 "[D1]\nstart=on\n[D2]\nstart=last\n[D5]\nstart=last\n[D6]\nstart=off\n");
  ASSERT_TRUE(station_.start(2)) << station_.program().err().toStdString();
  EXPECT_EQ(station_.lines(), (QStringList{kCleared, Set(1)}));
  EXPECT_TRUE(station_.press("C2"));
  EXPECT_TRUE(station_.press("C6"));
  EXPECT_EQ(station_.read("stanje.dat"), "01100010 46\n");
  station_.program().stop();

  ASSERT_TRUE(station_.start(3)) << station_.program().err().toStdString();
  // D1 is on by its setting, D2 as it was, D5 was off, D6 starts off.
  EXPECT_EQ(station_.lines(), (QStringList{kCleared, Set(1), Set(2)}));
  EXPECT_EQ(station_.read("stanje.dat"), "01100000 06\n");
  EXPECT_TRUE(station_.press("C2"));
  station_.program().stop();

  ASSERT_TRUE(station_.start(2)) << station_.program().err().toStdString();
  EXPECT_EQ(station_.lines(), (QStringList{kCleared, Set(1)}));
  EXPECT_TRUE(Messages(station_.program().err()).isEmpty())
      << station_.program().err().toStdString();
}

// Killed the moment its line changed, and a few milliseconds later, while
// the state file is being replaced: the file holds the state before or
// after, never anything else, and the next start restores what it holds.
TEST_F(ChannelsE2e, KillNineJustAfterAChangeLeavesTheOldOrTheNewState) {
  station_.write("diode.dat", FormatCodeLine(2, "C2"));
  station_.write("kanali.ini", "[D2]\nstart=last\n");
  bool on = false;  // as the last start restored it
  int sawOld = 0, sawNew = 0;
  for (int delayUs : {0, 1000, 2000, 4000, 8000, 30000}) {
    SCOPED_TRACE(delayUs);
    ASSERT_TRUE(station_.start(on ? 2 : 1)) << station_.program().err().toStdString();
    EXPECT_EQ(station_.lines().size(), on ? 2 : 1) << station_.lines().join('\n').toStdString();
    const qsizetype before = station_.lines().size();
    station_.pty().write("C2");
    ASSERT_TRUE(irlpt::test::WaitFor([&] { return station_.lines().size() > before; }, 5000));
    QThread::usleep(delayUs);
    station_.kill();
    ASSERT_TRUE(station_.program().process().waitForFinished(5000));
    const std::optional<irlpt::LineStates> kept =
        irlpt::ParseLineStates(station_.read("stanje.dat"));
    ASSERT_TRUE(kept.has_value()) << "garbage: " << station_.read("stanje.dat");
    EXPECT_EQ(std::count(kept->begin(), kept->end(), true), (*kept)[2] ? 1 : 0);
    ((*kept)[2] == on ? sawOld : sawNew)++;
    on = (*kept)[2];
  }
  RecordProperty("old_states", sawOld);
  RecordProperty("new_states", sawNew);
  ASSERT_TRUE(station_.start(on ? 2 : 1));
  EXPECT_EQ(station_.lines(), (on ? QStringList{kCleared, Set(2)} : QStringList{kCleared}));
}

// One code switches all eight lines: eight changes at once. The state file
// is written once for them, holds the last state shortly after, and holds
// it when a signal ends the program before that write was due; kill -9 just
// after such a burst leaves the state before or after it, whole.
TEST_F(ChannelsE2e, ABurstOfChangesIsWrittenOnceAndKeptAtTheEnd) {
  std::string ini;
  for (int k = 0; k < 8; ++k) ini += "[D" + std::to_string(k) + "]\nstart=last\ncodes=ALL\n";
  station_.write("kanali.ini", ini);
  station_.write("diode.dat", "");
  const std::string allOn = "11111111 ff\n", allOff = "00000000 00\n";
  ASSERT_TRUE(station_.start(1)) << station_.program().err().toStdString();
  ASSERT_EQ(station_.read("stanje.dat"), allOff);
  Writes writes(folder_.file(QString()), "stanje.dat");
  EXPECT_TRUE(station_.press("ALL", 8));
  EXPECT_TRUE(irlpt::test::WaitFor([&] { return station_.read("stanje.dat") == allOn; }, 5000))
      << station_.read("stanje.dat");
  EXPECT_EQ(writes.count(), 1) << "one write for the burst";

  const qsizetype before = station_.lines().size();
  station_.pty().write("ALL");
  ASSERT_TRUE(station_.waitLines(before + 8));
  QProcess& p = station_.program().process();
  ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(station_.read("stanje.dat"), allOff) << "the last state is written at the end";
  EXPECT_TRUE(Messages(station_.program().err()).isEmpty())
      << station_.program().err().toStdString();

  ASSERT_TRUE(station_.start(1)) << station_.program().err().toStdString();
  station_.pty().write("ALL");
  ASSERT_TRUE(station_.waitLines(9));
  station_.kill();
  ASSERT_TRUE(station_.program().process().waitForFinished(5000));
  const std::string kept = station_.read("stanje.dat");
  EXPECT_TRUE(kept == allOff || kept == allOn) << kept;
}

struct BadSetting {
  const char* line;     // written into [D1]
  const char* message;  // a part of the one message it gives
};

// Each kind of mistake gives its message with the file, line, group and key;
// the lines and keys around it keep working.
TEST_F(ChannelsE2e, EveryKindOfBadSettingIsSaidAndTheRestWorks) {
  const BadSetting bad[] = {
      {"colour=red",
       "[D1] nepoznata postavka \"colour\"; očekuje se name, mode, pulse_ms, start, codes, "
       "off_codes, hold_codes, interlock ili interlock_ms"},
      {"mode=blink",
       "[D1] mode: nepoznat način \"blink\"; očekuje se toggle, pulse, on, off ili hold"},
      {"start=sometimes",
       "[D1] start: nepoznato početno stanje \"sometimes\"; očekuje se off, on ili last"},
      {"pulse_ms=10",
       "[D1] pulse_ms: \"10\" nije dopušteno; očekuje se cijeli broj milisekundi od 50 do 60000"},
      {"pulse_ms=lots", "[D1] pulse_ms: \"lots\" nije dopušteno"},
      {"codes=A\\q", "[D1] codes: nepoznat slijed \"\\q\""},
      {"codes=A\\x4", "[D1] codes: nepotpun slijed \"\\x4\""},
      {"no equals sign", "\"no equals sign\" nije ni [skupina] ni ključ=vrijednost"},
  };
  std::string ini = "[D1]\nname=Pumpa\n";
  for (const BadSetting& b : bad) ini += std::string(b.line) + "\n";
  ini += "[D9]\nmode=on\n[D5]\nmode=on\ncodes=X5\n";
  station_.write("diode.dat", FormatCodeLine(1, "C1"));
  station_.write("kanali.ini", ini);
  ASSERT_TRUE(station_.start(1)) << station_.program().err().toStdString();
  const QStringList messages = Messages(station_.program().err());
  const QString file = folder_.file(QStringLiteral("kanali.ini"));
  ASSERT_EQ(messages.size(), std::size(bad) + 1) << messages.join('\n').toStdString();
  for (std::size_t n = 0; n < std::size(bad); ++n) {
    SCOPED_TRACE(bad[n].line);
    const QString& m = messages[static_cast<qsizetype>(n)];
    EXPECT_TRUE(m.contains(QStringLiteral("Postavke kanala %1, redak %2, ").arg(file).arg(n + 3)))
        << m.toStdString();
    EXPECT_TRUE(m.contains(QString::fromUtf8(bad[n].message)) && m.contains(file))
        << m.toStdString();
  }
  EXPECT_TRUE(messages.back().contains(QStringLiteral("[D9]"))) << messages.back().toStdString();
  // D1 kept its defaults: toggle; D5 is on-only with its extra code.
  EXPECT_TRUE(station_.press("C1"));
  EXPECT_TRUE(station_.press("C1"));
  EXPECT_TRUE(station_.press("X5"));
  EXPECT_TRUE(station_.press("X5", 0));
  EXPECT_EQ(station_.lines(), (QStringList{kCleared, Set(1), Clr(1), Set(5)}));
  EXPECT_TRUE(station_.program().running());
}

// stanje.dat may be a link to a file kept elsewhere (a read-only program
// folder, as for diode.dat): the file it leads to is replaced, in its own
// folder, and the link stays. A link to nothing is said once and nothing is
// written anywhere.
TEST_F(ChannelsE2e, AStateFileThatIsALinkIsWrittenThroughIt) {
  QTemporaryDir elsewhere;
  const std::filesystem::path link = folder_.file(QStringLiteral("stanje.dat")).toStdString();
  const std::filesystem::path kept = elsewhere.filePath(QStringLiteral("kept.dat")).toStdString();
  std::ofstream(kept, std::ios::binary) << "00100000 04\n";
  std::filesystem::create_symlink(kept, link);
  station_.write("diode.dat", FormatCodeLine(2, "C2"));
  station_.write("kanali.ini", "[D2]\nstart=last\n");
  ASSERT_TRUE(station_.start(2)) << station_.program().err().toStdString();
  EXPECT_EQ(station_.lines(), (QStringList{kCleared, Set(2)}));
  EXPECT_TRUE(station_.press("C2"));
  station_.program().stop();
  EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link was replaced by a file";
  EXPECT_EQ(ReadAll(QString::fromStdString(kept.string())).toStdString(), "00000000 00\n");
  EXPECT_TRUE(Messages(station_.program().err()).isEmpty())
      << station_.program().err().toStdString();

  const std::filesystem::path nothing =
      elsewhere.filePath(QStringLiteral("none.dat")).toStdString();
  std::filesystem::remove(link);
  std::filesystem::create_symlink(nothing, link);
  ASSERT_TRUE(station_.start(1)) << station_.program().err().toStdString();
  EXPECT_TRUE(station_.press("C2"));
  EXPECT_TRUE(station_.press("C2"));
  station_.program().stop();
  const QStringList messages = Messages(station_.program().err());
  ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
  EXPECT_TRUE(messages[0].contains(QString::fromStdString(nothing.string())) &&
              messages[0].contains(QStringLiteral("simbolička veza")))
      << messages[0].toStdString();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_FALSE(std::filesystem::exists(nothing));
  std::size_t left = 0;
  for ([[maybe_unused]] const auto& e :
       std::filesystem::directory_iterator(elsewhere.path().toStdString()))
    ++left;
  EXPECT_EQ(left, 1u) << "only kept.dat";
}

struct NodeInPlace {
  const char* name;
  const char* file;  // in the program's folder
  bool throughLink;  // a link to the node, or the node itself at the file's place
  const char* node;  // "" for a FIFO the test makes, else an existing device
  const char* said;  // a part of the one message
};

std::ostream& operator<<(std::ostream& os, const NodeInPlace& c) { return os << c.name; }

class NodeInPlaceOfAFile : public ::testing::TestWithParam<NodeInPlace> {
 protected:
  ProgramFolder folder_;
  Station station_{folder_};
};

// A FIFO or a device where a file of the program belongs, in its place or
// through a link: the start does not wait on it, one message says what it
// is, nothing is written into or over it, and the lines still switch (D2
// by its learned code and by its extra one).
TEST_P(NodeInPlaceOfAFile, IsSaidOnceAndNeverWritten) {
  const NodeInPlace& c = GetParam();
  QTemporaryDir elsewhere;
  const std::filesystem::path at = folder_.file(QString::fromLatin1(c.file)).toStdString();
  const std::filesystem::path node =
      *c.node ? std::filesystem::path(c.node)
              : std::filesystem::path((c.throughLink ? elsewhere.filePath(QStringLiteral("fifo"))
                                                     : QString::fromStdString(at.string()))
                                          .toStdString());
  if (!*c.node) {
    ASSERT_EQ(::mkfifo(node.c_str(), 0644), 0);
  }
  if (c.throughLink) std::filesystem::create_symlink(node, at);
  if (at.filename() != "diode.dat") station_.write("diode.dat", FormatCodeLine(2, "C2"));
  if (at.filename() != "kanali.ini") station_.write("kanali.ini", "[D2]\nstart=last\ncodes=X2\n");
  struct stat before {};
  ASSERT_EQ(::stat(node.c_str(), &before), 0);

  ASSERT_TRUE(station_.start(1)) << station_.program().err().toStdString();
  EXPECT_TRUE(station_.press(at.filename() == "diode.dat" ? "X2" : "C2"));
  EXPECT_TRUE(station_.press("X2", at.filename() == "kanali.ini" ? 0 : 1));
  station_.program().stop();

  struct stat after {};
  ASSERT_EQ(::stat(node.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "replaced by a file";
  EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
  EXPECT_EQ(std::filesystem::is_symlink(at), c.throughLink);
  const QStringList messages = Messages(station_.program().err());
  ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
  EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.said)) &&
              messages[0].contains(QString::fromStdString(at.string())))
      << messages[0].toStdString();
  EXPECT_FALSE(messages[0].contains(QStringLiteral("oštećena"))) << messages[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    E2e, NodeInPlaceOfAFile,
    ::testing::Values(NodeInPlace{"StateFileFifo", "stanje.dat", false, "", "nije obična datoteka"},
                      NodeInPlace{"StateFileLinkToAFifo", "stanje.dat", true, "",
                                  "nije obična datoteka"},
                      NodeInPlace{"StateFileLinkToADevice", "stanje.dat", true, "/dev/null",
                                  "nije obična datoteka"},
                      NodeInPlace{"CodeFileFifo", "diode.dat", false, "", "nije obična datoteka"},
                      NodeInPlace{"CodeFileLinkToADevice", "diode.dat", true, "/dev/null",
                                  "nije obična datoteka"},
                      NodeInPlace{"SettingsFifo", "kanali.ini", false, "", "nisu obična datoteka"},
                      NodeInPlace{"SettingsLinkToADevice", "kanali.ini", true, "/dev/null",
                                  "nisu obična datoteka"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without kanali.ini the program writes no file of its own beside diode.dat.
TEST_F(ChannelsE2e, WithoutSettingsNoStateFileAppears) {
  station_.write("diode.dat", FormatCodeLine(2, "C2"));
  ASSERT_TRUE(station_.start(1));
  EXPECT_TRUE(station_.press("C2"));
  station_.program().stop();
  EXPECT_FALSE(QFileInfo::exists(folder_.file(QStringLiteral("stanje.dat"))));
  EXPECT_FALSE(QFileInfo::exists(folder_.file(QStringLiteral("kanali.ini"))));
}

}  // namespace
