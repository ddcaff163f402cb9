// SPDX-License-Identifier: GPL-3.0-or-later
// A relay board through the real program: the board simulator on one pty,
// the receiver on another, the port trace as the program writes it. The
// relays must follow the trace exactly; the trace is what the windows called.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>

#include <fstream>
#include <memory>
#include <sstream>

#include "code_file.h"
#include "e2e_util.h"
#include "relay_board_sim.h"
#include "test_pty.h"

namespace {

using namespace irlpt::e2e;
using irlpt::test::Pty;
using irlpt::test::RelayBoardSim;
using irlpt::test::Repoint;
using irlpt::test::WaitFor;

// Channels with a code each: "C" and the channel number.
const int kLearned[] = {0, 2, 5, 7};

std::string Code(int channel) { return "C" + std::to_string(channel); }

// The byte the trace's calls leave, and how many calls changed each bit.
struct Traced {
  std::uint8_t state = 0;
  std::array<int, 8> calls{};
};

Traced FromTrace(const QStringList& lines) {
  Traced t;
  for (const QString& line : lines) {
    const QStringList f = line.split(u' ');
    if (f.size() != 3) continue;
    const int v = f[2].toInt();
    if (f[0] == "PortOut") t.state = static_cast<std::uint8_t>(v);
    if (f[0] == "SetPortBit") t.state |= static_cast<std::uint8_t>(1u << v);
    if (f[0] == "ClrPortBit") t.state &= static_cast<std::uint8_t>(~(1u << v));
    if (f[0] != "PortOut") ++t.calls[v];
  }
  return t;
}

double ChildCpuSeconds(qint64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), {});
  std::istringstream fields(s.substr(s.rfind(')') + 2));
  std::string f;
  double ticks = 0;
  for (int n = 3; fields >> f && n <= 15; ++n)
    if (n >= 14) ticks += std::stod(f);  // utime, stime
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The program with a relay board behind `link` and a receiver pty.
class BoardRun {
 public:
  BoardRun(const QString& boardArg) : program_(Offscreen()) {
    std::string codes;
    for (int k : kLearned) codes += irlpt::FormatCodeLine(k, Code(k));
    folder_.writeCodeFile(codes);
    // A link of its own, so that Qt's lock file is this test's alone (a pty
    // number may just have been freed by a program of another test that is
    // not yet reaped, whose lock still looks held).
    const QString receiver = folder_.file("receiver");
    started_ = Repoint(receiver.toStdString(), receiver_.path()) &&
               program_.start(folder_.exe(), {"--serial", receiver, "--relay-board", boardArg,
                                              "--parallel-trace", trace()});
  }
  QString trace() const { return folder_.file("trace"); }
  QStringList lines() const { return TraceLines(trace()); }
  bool started() const { return started_; }
  Child& program() { return program_; }

  // Presses the button of `channel` until the trace shows a call more (a
  // press that falls on the end of a 300 ms collect period is not taken).
  bool press(int channel) {
    const qsizetype before = lines().size();
    for (int attempt = 0; attempt < 4; ++attempt) {
      receiver_.write(Code(channel));
      if (WaitFor([&] { return lines().size() > before; }, 2500)) {
        QTest::qWait(350);  // a tick empties the collector before the next press
        return lines().size() == before + 1;
      }
    }
    return false;
  }

 private:
  ProgramFolder folder_;
  Pty receiver_;
  Child program_;
  bool started_ = false;
};

// The board follows the trace: for relays below N the state the calls left
// and one frame per call (plus the one at start-up); above N nothing.
void ExpectBoardFollowsTrace(RelayBoardSim& board, const QStringList& lines, int relays,
                             std::uint8_t initial, int framesAtStart = 1) {
  const Traced t = FromTrace(lines);
  const auto mask = static_cast<std::uint8_t>((1u << relays) - 1);
  const auto want = static_cast<std::uint8_t>((t.state & mask) | (initial & ~mask));
  EXPECT_TRUE(WaitFor(
      [&] {
        board.poll();
        return board.relays() == want;
      },
      10000))
      << "relays " << int(board.relays()) << ", trace says " << int(want) << "\n"
      << lines.join('\n').toStdString();
  QTest::qWait(100);
  board.poll();
  EXPECT_EQ(board.rejected, 0);
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(board.frames[k], k < relays ? framesAtStart + t.calls[k] : 0) << "relay " << k + 1;
}

struct Case {
  const char* name;
  const char* suffix;  // appended to the device
  int relays;
};

class RelayBoard : public ::testing::TestWithParam<Case> {};

// Start-up switches every relay of the board off (the board was left on);
// each press switches its relay as the trace says; relays past N are left.
TEST_P(RelayBoard, StartSwitchesAllOffAndPressesSwitchTheRelaysAsTheTraceSays) {
  const Case& c = GetParam();
  const std::uint8_t initial = 0xFF;
  RelayBoardSim board(initial);
  QTemporaryDir linkDir;
  ASSERT_TRUE(Repoint(linkDir.filePath("relays").toStdString(), board.path()));
  BoardRun run(linkDir.filePath("relays") + c.suffix);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(WaitFor([&] { return !run.lines().isEmpty(); }, 15000))
      << run.program().err().toStdString();
  EXPECT_EQ(run.lines(), QStringList{"PortOut 888 0"});
  ExpectBoardFollowsTrace(board, run.lines(), c.relays, initial);
  EXPECT_EQ(board.speed(), static_cast<speed_t>(B9600)) << "the program set no 9600 baud";

  for (int channel : {0, 2, 5, 7, 0, 5, 2})
    ASSERT_TRUE(run.press(channel)) << channel << "\n" << run.lines().join('\n').toStdString();
  ExpectBoardFollowsTrace(board, run.lines(), c.relays, initial);

  const QStringList messages = Messages(run.program().err());
  if (c.relays == 8) {
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  } else {
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].contains(QString("D%1-D7").arg(c.relays))) << messages[0].toStdString();
  }
  EXPECT_TRUE(run.program().running());
}

INSTANTIATE_TEST_SUITE_P(E2e, RelayBoard,
                         ::testing::Values(Case{"eight", "", 8}, Case{"four", ":4", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The board is unplugged (its pty closes) and a new one appears behind the
// same name: one message, no busy loop meanwhile, and the first change after
// it is back gives the new board the whole state, including what changed
// while it was away.
TEST(RelayBoardE2e, VanishingAndComingBackResynchronises) {
  QTemporaryDir linkDir;
  const QString link = linkDir.filePath("relays");
  auto first = std::make_unique<RelayBoardSim>(0x00);
  ASSERT_TRUE(Repoint(link.toStdString(), first->path()));
  BoardRun run(link);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(WaitFor([&] { return !run.lines().isEmpty(); }, 15000))
      << run.program().err().toStdString();
  ASSERT_TRUE(run.press(0));
  ExpectBoardFollowsTrace(*first, run.lines(), 8, 0x00);

  first->unplug();
  // Its device node goes with it (the freed pty number may soon belong to a
  // pty of another test).
  ASSERT_TRUE(Repoint(link.toStdString(), "/dev/irlpt-unplugged"));
  ASSERT_TRUE(WaitFor([&] { return !Messages(run.program().err()).isEmpty(); }, 10000));
  const double before = ChildCpuSeconds(run.program().process().processId());
  QTest::qWait(1000);
  const double spent = ChildCpuSeconds(run.program().process().processId()) - before;
  EXPECT_LT(spent, 0.3) << "busy while the board is away";
  ASSERT_TRUE(run.press(2));  // switched while away: only the circles show it
  ASSERT_TRUE(run.press(7));

  const std::uint8_t garbage = 0x5A;  // a new board's relays say nothing of the lines
  RelayBoardSim second(garbage);
  ASSERT_TRUE(Repoint(link.toStdString(), second.path()));
  ASSERT_TRUE(run.press(0));
  const QStringList lines = run.lines();
  ASSERT_EQ(FromTrace(lines).state, 0x84) << lines.join('\n').toStdString();
  ASSERT_TRUE(WaitFor(
      [&] {
        second.poll();
        return second.accepted >= 8;
      },
      10000))
      << run.program().err().toStdString();
  QTest::qWait(100);
  second.poll();
  EXPECT_EQ(second.relays(), 0x84);
  EXPECT_EQ(second.accepted, 8) << "the whole state once, nothing more";
  EXPECT_EQ(second.rejected, 0);

  const QStringList messages = Messages(run.program().err());
  ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
  EXPECT_TRUE(messages[0].contains(link)) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains("nestala")) << messages[0].toStdString();
  EXPECT_TRUE(run.program().running());
}

}  // namespace
