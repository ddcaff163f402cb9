// SPDX-License-Identifier: GPL-3.0-or-later
// The relay board register on a real pty, with the board simulator on the
// other side: frames, the whole state after (re)opening, a stalled board, a
// board that is missing at first or comes back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "port_io.h"
#include "relay_board_register.h"
#include "relay_board_sim.h"

using namespace irlpt;
using namespace irlpt::test;

namespace {

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

std::string FrameBytes(int relay, bool on) {
  const auto f = RelayBoardRegister::Frame(relay, on);
  return std::string(f.begin(), f.end());
}

// The board as the register opens it: through a link of its own, so that
// Qt's lock file is this test's alone (a pty number may just have been freed
// by a program of another test that is not yet reaped, whose lock still
// looks held).
QString Linked(const QTemporaryDir& dir, const RelayBoardSim& board) {
  const QString link = dir.filePath("relays");
  EXPECT_TRUE(Repoint(link.toStdString(), board.path()));
  return link;
}

// Runs the event loop until the board has taken `frames` frames in all.
bool Delivered(RelayBoardSim& board, int frames) {
  return WaitFor(
      [&] {
        board.poll();
        return board.accepted >= frames;
      },
      10000);
}

}  // namespace

TEST(RelayBoardFrame, BytesAreStartRelayCommandAndChecksum) {
  EXPECT_EQ(FrameBytes(0, true), Bytes({0xA0, 0x01, 0x01, 0xA2}));
  EXPECT_EQ(FrameBytes(0, false), Bytes({0xA0, 0x01, 0x00, 0xA1}));
  EXPECT_EQ(FrameBytes(3, true), Bytes({0xA0, 0x04, 0x01, 0xA5}));
  EXPECT_EQ(FrameBytes(7, false), Bytes({0xA0, 0x08, 0x00, 0xA8}));
}

// The simulator is what the end-to-end tests trust: it must refuse what a
// board refuses and find the next frame after garbage.
TEST(RelayBoardSim, RejectsBadFramesAndFindsTheNextOne) {
  RelayBoardSim board(0x00);
  board.feed(Bytes({0xA0, 0x02, 0x01, 0xA4}));   // checksum off by one
  board.feed(Bytes({0xA0, 0x09, 0x01, 0xAA}));   // no relay 9
  board.feed(Bytes({0xA0, 0x02, 0x02, 0xA4}));   // no command 2
  board.feed(Bytes({0x55, 0x13}));               // noise
  board.feed(FrameBytes(1, true).substr(0, 2));  // a frame in two pieces
  board.feed(FrameBytes(1, true).substr(2));
  board.feed(FrameBytes(6, true) + FrameBytes(1, false));
  EXPECT_EQ(board.rejected, 3);
  EXPECT_EQ(board.accepted, 3);
  EXPECT_EQ(board.relays(), 0x40);
  EXPECT_EQ(board.frames[1], 2);
  EXPECT_EQ(board.frames[6], 1);
}

TEST(RelayBoardRegister, FirstWriteSetsEveryRelayThenOnlyChangesAt9600) {
  for (int relays : {1, 2, 4, 8}) {
    SCOPED_TRACE(relays);
    RelayBoardSim board(0xFF);
    QTemporaryDir dir;
    RelayBoardRegister reg(Linked(dir, board), relays);
    std::string msg;
    ASSERT_TRUE(reg.Open(888, &msg));
    ASSERT_TRUE(reg.Write(0x00, &msg)) << msg;
    ASSERT_TRUE(Delivered(board, relays));
    EXPECT_EQ(board.speed(), static_cast<speed_t>(B9600));
    const auto mask = static_cast<std::uint8_t>((1u << relays) - 1);
    EXPECT_EQ(board.relays(), static_cast<std::uint8_t>(0xFF & ~mask));  // the others untouched
    ASSERT_TRUE(reg.Write(0xA5, &msg));                                  // bits 0, 2, 5, 7
    ASSERT_TRUE(reg.Write(0xA4, &msg));                                  // bit 0 off again
    const int changes = __builtin_popcount(0xA5 & mask) + __builtin_popcount((0xA5 ^ 0xA4) & mask);
    ASSERT_TRUE(Delivered(board, relays + changes));
    EXPECT_EQ(board.relays(), static_cast<std::uint8_t>((0xA4 & mask) | (0xFF & ~mask)));
    EXPECT_EQ(board.accepted, relays + changes);
    EXPECT_EQ(board.rejected, 0);
    for (int k = relays; k < 8; ++k) EXPECT_EQ(board.frames[k], 0) << k;
    EXPECT_EQ(reg.Notice().empty(), relays == 8) << reg.Notice();
  }
}

TEST(RelayBoardRegister, NoticeNamesTheLinesThatDriveNothing) {
  EXPECT_NE(RelayBoardRegister("/dev/ttyUSB0", 4).Notice().find("D4-D7"), std::string::npos);
  EXPECT_NE(RelayBoardRegister("/dev/ttyUSB0", 1).Notice().find("D1-D7"), std::string::npos);
  EXPECT_NE(RelayBoardRegister("/dev/ttyUSB0", 2).Notice().find("/dev/ttyUSB0"), std::string::npos);
}

// A board that takes nothing (its side is not read, and the event loop does
// not run): writes never wait, the bytes held stay bounded, and once the
// board reads again it ends in the latest state, not in a replay of every one.
TEST(RelayBoardRegister, AStalledBoardHoldsLittleAndGetsTheLatestState) {
  RelayBoardSim board(0x00);
  QTemporaryDir dir;
  RelayBoardRegister reg(Linked(dir, board), 8);
  std::string msg;
  ASSERT_TRUE(reg.Write(0x00, &msg));
  std::uint8_t last = 0;
  for (int n = 0; n < 5000; ++n) {
    last = static_cast<std::uint8_t>(n * 37 + 11);
    ASSERT_TRUE(reg.Write(last, &msg));
    ASSERT_LE(reg.pending(), RelayBoardRegister::kMaxPending);
  }
  ASSERT_TRUE(WaitFor(
      [&] {
        board.poll();
        return reg.pending() == 0 && board.relays() == last;
      },
      10000))
      << int(board.relays()) << " " << int(last);
  EXPECT_EQ(board.rejected, 0);
  EXPECT_LT(board.accepted, 200) << "the intermediate states were replayed";
}

// Through the port calls: missing at first (one message), plugged in (the
// next change sends all relays), unplugged (one message, the port closed
// from the event loop), back (Retry sends the whole state without a call).
TEST(RelayBoardRegister, MissingThenPluggedThenUnpluggedThenBack) {
  QTemporaryDir dir;
  const QString link = dir.filePath("relays");
  ASSERT_TRUE(Repoint(link.toStdString(), "/dev/irlpt-no-board"));
  PortIo io(std::make_unique<RelayBoardRegister>(link, 8), dir.filePath("trace"));
  QSignalSpy messages(&io, &PortIo::message);
  io.PortOut(888, 0);
  io.SetPortBit(888, 1);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages[0][0].toString().contains("nije priključena"));
  EXPECT_TRUE(messages[0][0].toString().contains(link));

  auto first = std::make_unique<RelayBoardSim>(0xFF);
  ASSERT_TRUE(Repoint(link.toStdString(), first->path()));
  io.SetPortBit(888, 6);
  ASSERT_TRUE(Delivered(*first, 8));
  EXPECT_EQ(first->relays(), 0x42);
  EXPECT_EQ(messages.count(), 1);

  first->unplug();
  // Its device node goes with it (the freed pty number may soon belong to a
  // pty of another test).
  ASSERT_TRUE(Repoint(link.toStdString(), "/dev/irlpt-unplugged"));
  ASSERT_TRUE(WaitFor([&] { return messages.count() == 2; }, 10000));
  EXPECT_TRUE(messages[1][0].toString().contains("nestala"))
      << messages[1][0].toString().toStdString();
  io.ClrPortBit(888, 1);  // while it is away: no further message
  io.Retry();
  QTest::qWait(200);
  EXPECT_EQ(messages.count(), 2);

  RelayBoardSim second(0xFF);
  ASSERT_TRUE(Repoint(link.toStdString(), second.path()));
  io.Retry();
  ASSERT_TRUE(Delivered(second, 8));
  EXPECT_EQ(second.relays(), 0x40);
  io.Retry();  // the board has the state: nothing more is sent
  QTest::qWait(100);
  second.poll();
  EXPECT_EQ(second.accepted, 8);
  EXPECT_EQ(messages.count(), 2);
  QFile trace(dir.filePath("trace"));
  ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
  EXPECT_EQ(trace.readAll(),
            "PortOut 888 0\nSetPortBit 888 1\nSetPortBit 888 6\nClrPortBit 888 1\n");
}
