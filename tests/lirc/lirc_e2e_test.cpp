// SPDX-License-Identifier: GPL-3.0-or-later
// The program with --lirc, as a user runs it, against a real lircd: learned
// keys toggle their lines in the port trace, repeats do not, keys close
// together each count, and lircd may be missing or restarted.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <cstdio>

#include "code_file.h"
#include "e2e_util.h"
#include "test_lircd.h"
#include "test_pty.h"

namespace {

using namespace irlpt::e2e;
using irlpt::test::Lircd;
using irlpt::test::WaitFor;

constexpr int kReconnectWait = 15000;  // the program retries every 3 s; the machine is loaded

// KEY_1 on D3, KEY_2 on D5; KEY_4 on D7 is the marker a test sends last:
// once its line is in the trace, everything before it has been handled.
const std::string kCodes = irlpt::FormatCodeLine(3, "KEY_1 testremote") +
                           irlpt::FormatCodeLine(5, "KEY_2 testremote") +
                           irlpt::FormatCodeLine(7, "KEY_4 testremote");
const QString kStart = QStringLiteral("PortOut 888 0");
const QString kMarker = QStringLiteral("SetPortBit 888 7");

class Program {
 public:
  Program() { folder_.writeCodeFile(kCodes); }
  void writeSettings(const QByteArray& text) const {
    QFile f(folder_.file(QStringLiteral("kanali.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  bool start(const QString& socket, QStringList extra = {}, QProcessEnvironment env = Offscreen()) {
    child_ = std::make_unique<Child>(env);
    QStringList args{QStringLiteral("--lirc"),           socket,
                     QStringLiteral("--parallel"),       QStringLiteral("sim"),
                     QStringLiteral("--parallel-trace"), trace()};
    if (!child_->start(folder_.exe(), args + extra)) return false;
    // Load clears the port, then opens the receiver.
    return WaitFor([&] { return !TraceLines(trace()).isEmpty(); }, 15000);
  }
  QString trace() const { return folder_.file(QStringLiteral("trace")); }
  QStringList lines() const { return TraceLines(trace()); }
  bool sawMarker() const { return lines().contains(kMarker); }
  QStringList messages() { return Messages(child_->err()); }
  Child& child() { return *child_; }

 private:
  ProgramFolder folder_;
  std::unique_ptr<Child> child_;
};

bool WaitForClient(const Lircd& lircd, int ms = 10000) {
  return WaitFor([&] { return lircd.clients() >= 1; }, ms);
}

struct Press {
  const char* button;
  int repeat;
  const char* remote = Lircd::kRemote;
};

struct Case {
  const char* name;
  QStringList extra;           // options beside --lirc
  std::vector<Press> presses;  // 100 ms apart
  QStringList toggles;         // trace lines between the start and the marker
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

const Case kCases[] = {
    {"LearnedKeyTogglesItsLine", {}, {{"KEY_1", 0}}, {"SetPortBit 888 3"}},
    {"HeldKeyTogglesOnce", {}, {{"KEY_1", 0}, {"KEY_1", 1}, {"KEY_1", 2}}, {"SetPortBit 888 3"}},
    {"TwoKeys100msApartBothToggle",
     {},
     {{"KEY_1", 0}, {"KEY_2", 0}},
     {"SetPortBit 888 3", "SetPortBit 888 5"}},
    {"SameKeyTwice100msApartTogglesTwice",
     {},
     {{"KEY_1", 0}, {"KEY_1", 0}},
     {"SetPortBit 888 3", "ClrPortBit 888 3"}},
    {"UnlearnedKeysToggleNothing", {}, {{"KEY_3", 0}, {"KEY_1", 0, "other"}}, {}},
    {"RepeatsToggleWhenAskedFor",
     {"--lirc-repeats"},
     {{"KEY_1", 0}, {"KEY_1", 1}, {"KEY_1", 2}},
     {"SetPortBit 888 3", "ClrPortBit 888 3", "SetPortBit 888 3"}},
};

class LircToTrace : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!Lircd::installed()) GTEST_SKIP() << "lircd is not installed (scripts/install-deps)";
  }
};

TEST_P(LircToTrace, KeysToggleTheirLines) {
  const Case& c = GetParam();
  Lircd lircd;
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  Program program;
  ASSERT_TRUE(program.start(lircd.socket(), c.extra)) << program.child().err().toStdString();
  ASSERT_TRUE(WaitForClient(lircd)) << lircd.log().toStdString();
  for (std::size_t n = 0; n < c.presses.size(); ++n) {
    if (n > 0) QTest::qWait(100);
    ASSERT_TRUE(lircd.simulate(c.presses[n].button, c.presses[n].repeat, c.presses[n].remote));
  }
  ASSERT_TRUE(lircd.simulate("KEY_4"));
  ASSERT_TRUE(WaitFor([&] { return program.sawMarker(); }, 10000))
      << program.lines().join('\n').toStdString() << program.child().err().toStdString();
  EXPECT_EQ(program.lines(), QStringList{kStart} + c.toggles + QStringList{kMarker});
  EXPECT_TRUE(program.messages().isEmpty()) << program.child().err().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Simulated, LircToTrace, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LircProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Lircd::installed()) GTEST_SKIP() << "lircd is not installed (scripts/install-deps)";
  }
};

// Real decoding: lircd turns NEC timings into a press and three repeats.
TEST_F(LircProgram, ADecodedHeldKeyTogglesOnceUnlessRepeatsAreAskedFor) {
  for (const bool repeats : {false, true}) {
    Lircd lircd(Lircd::Driver::Udp);
    ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
    Program program;
    ASSERT_TRUE(
        program.start(lircd.socket(), repeats ? QStringList{"--lirc-repeats"} : QStringList{}))
        << program.child().err().toStdString();
    ASSERT_TRUE(WaitFor([&] { return lircd.udpListening(); }, 10000)) << lircd.log().toStdString();
    lircd.sendNec(1, 3);
    lircd.sendNec(4, 0);
    ASSERT_TRUE(WaitFor([&] { return program.sawMarker(); }, 10000))
        << program.lines().join('\n').toStdString() << lircd.log().toStdString();
    const QStringList once{"SetPortBit 888 3"};
    const QStringList four{"SetPortBit 888 3", "ClrPortBit 888 3", "SetPortBit 888 3",
                           "ClrPortBit 888 3"};
    EXPECT_EQ(program.lines(),
              QStringList{kStart} + (repeats ? four : once) + QStringList{kMarker});
  }
}

// A key held past hold_ms: a line of mode=hold is on from the long press
// until the repeats stop; the repeats themselves switch nothing.
TEST_F(LircProgram, AHoldLineIsOnWhileItsKeyIsHeld) {
  Lircd lircd;
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  Program program;
  program.writeSettings("[general]\nhold_ms=400\n[D3]\nmode=hold\npulse_ms=10000\n");
  ASSERT_TRUE(program.start(lircd.socket())) << program.child().err().toStdString();
  ASSERT_TRUE(WaitForClient(lircd));
  ASSERT_TRUE(lircd.simulate("KEY_1"));
  QElapsedTimer held;
  held.start();
  qint64 onAt = -1, lastRepeat = 0, longestGap = 0;
  for (int n = 1; held.elapsed() < 800; ++n) {
    QTest::qWait(60);
    ASSERT_TRUE(lircd.simulate("KEY_1", n));
    longestGap = std::max(longestGap, held.elapsed() - lastRepeat);
    lastRepeat = held.elapsed();
    if (onAt < 0 && program.lines().size() > 1) onAt = held.elapsed();
  }
  EXPECT_EQ(program.lines(), (QStringList{kStart, "SetPortBit 888 3"}));
  EXPECT_GE(onAt, 400);
  std::printf("hold_ms 400, lircd repeats up to %lld ms apart: on in the trace by %lld ms\n",
              static_cast<long long>(longestGap), static_cast<long long>(onAt));
  ASSERT_TRUE(WaitFor([&] { return program.lines().size() == 3; }, 5000));
  ASSERT_TRUE(lircd.simulate("KEY_4"));
  ASSERT_TRUE(WaitFor([&] { return program.sawMarker(); }, 10000));
  EXPECT_EQ(program.lines(),
            (QStringList{kStart, "SetPortBit 888 3", "ClrPortBit 888 3", kMarker}));
}

TEST_F(LircProgram, LircdKilledAndStartedAgainKeysWorkWithoutARestart) {
  Lircd lircd;
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  Program program;
  ASSERT_TRUE(program.start(lircd.socket())) << program.child().err().toStdString();
  ASSERT_TRUE(WaitForClient(lircd));
  ASSERT_TRUE(lircd.simulate("KEY_1"));
  ASSERT_TRUE(WaitFor([&] { return program.lines().size() == 2; }, 10000));

  lircd.kill();
  ASSERT_TRUE(WaitFor([&] { return program.messages().size() == 1; }, 10000))
      << program.child().err().toStdString();
  EXPECT_TRUE(program.messages()[0].contains(lircd.socket()));
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  ASSERT_TRUE(WaitForClient(lircd, kReconnectWait)) << program.child().err().toStdString();
  ASSERT_TRUE(lircd.simulate("KEY_1"));
  ASSERT_TRUE(WaitFor([&] { return program.lines().size() == 3; }, 10000));
  EXPECT_EQ(program.lines(), (QStringList{kStart, "SetPortBit 888 3", "ClrPortBit 888 3"}));
  // stderr comes through a pipe, the trace straight from the file: wait.
  EXPECT_TRUE(WaitFor([&] { return program.messages().size() == 2; }, 10000))
      << program.child().err().toStdString();
  EXPECT_TRUE(program.child().running());
}

TEST_F(LircProgram, SocketMissingAtStartIsToldAndKeysWorkOnceLircdStarts) {
  QTemporaryDir dir;
  const QString socket = dir.filePath(QStringLiteral("lircd"));
  Program program;
  ASSERT_TRUE(program.start(socket)) << program.child().err().toStdString();
  ASSERT_TRUE(WaitFor([&] { return program.messages().size() == 1; }, 10000))
      << program.child().err().toStdString();
  const QString told = program.messages()[0];
  EXPECT_TRUE(told.contains(socket) && told.contains(QStringLiteral("Pokrenite lircd")))
      << told.toStdString();

  Lircd lircd(Lircd::Driver::Simulate, socket);
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  ASSERT_TRUE(WaitForClient(lircd, kReconnectWait)) << program.child().err().toStdString();
  ASSERT_TRUE(lircd.simulate("KEY_2"));
  ASSERT_TRUE(WaitFor([&] { return program.lines().size() == 2; }, 10000));
  EXPECT_EQ(program.lines(), (QStringList{kStart, "SetPortBit 888 5"}));
  EXPECT_TRUE(WaitFor([&] { return program.messages().size() == 2; }, 10000))
      << program.child().err().toStdString();
  QTest::qWait(200);  // nothing more comes after it
  EXPECT_EQ(program.messages().size(), 2) << program.child().err().toStdString();
}

TEST_F(LircProgram, DefaultMeansTheSocketOfLircSocketPath) {
  Lircd lircd;
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  QProcessEnvironment env = Offscreen();
  env.insert(QStringLiteral("LIRC_SOCKET_PATH"), lircd.socket());
  Program program;
  ASSERT_TRUE(program.start(QStringLiteral("default"), {}, env))
      << program.child().err().toStdString();
  ASSERT_TRUE(WaitForClient(lircd));
  ASSERT_TRUE(lircd.simulate("KEY_1"));
  EXPECT_TRUE(WaitFor([&] { return program.lines().size() == 2; }))
      << program.child().err().toStdString();
}

// A path that is there but is no socket (the folder /run/lirc instead of
// the socket in it, a file): said so, not that lircd is not running.
TEST(LircNotASocket, APathThatIsNoSocketIsNamedAsSuch) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("lircd.conf"));
  QFile(file).open(QIODevice::WriteOnly);
  for (const QString& path : {dir.path(), file}) {
    SCOPED_TRACE(path.toStdString());
    Program program;
    ASSERT_TRUE(program.start(path)) << program.child().err().toStdString();
    ASSERT_TRUE(WaitFor([&] { return program.messages().size() == 1; }, 10000))
        << program.child().err().toStdString();
    const QString told = program.messages()[0];
    EXPECT_TRUE(told.contains(path) && told.contains(QStringLiteral("nije utičnica")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("ne sluša nitko"))) << told.toStdString();
    EXPECT_TRUE(program.child().running());
  }
}

// Not a lircd matter, so no skip: the command line alone.
TEST(LircCommandLine, LircWithSerialOrRepeatsWithoutLircIsAUsageError) {
  for (const QStringList& args :
       {QStringList{"--lirc", "/tmp/x", "--serial", "/dev/ttyS0"},
        QStringList{"--serial=/dev/ttyUSB0", "--lirc=default"}, QStringList{"--lirc-repeats"}}) {
    QProcess p;
    p.setProcessEnvironment(Offscreen());
    p.start(QStringLiteral(IRLPT_BINARY), args);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
    const QString first = QString::fromLocal8Bit(p.readAllStandardError()).section('\n', 0, 0);
    EXPECT_TRUE(first.startsWith("irlpt: ") && first.contains("--lirc"))
        << args.join(' ').toStdString() << ": " << first.toStdString();
    if (args.contains("--lirc") || args.contains("--lirc=default")) {
      EXPECT_TRUE(first.contains("--serial")) << first.toStdString();
    }
  }
}

}  // namespace
