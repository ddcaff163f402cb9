// SPDX-License-Identifier: GPL-3.0-or-later
// USB HID relay boards without hardware: the report bytes against the
// boards' protocol, the kernel's names for them (uevent files, product
// names), finding them in a sysfs tree of the test's own, every refusal, and
// the register on fake boards (read-back, a board gone and back).
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSignalSpy>

#include "hid_relay_fake.h"
#include "hid_relay_protocol.h"
#include "hid_relay_register.h"
#include "port_io.h"
#include "test_pty.h"

using namespace irlpt;
using namespace irlpt::test;
using hid_relay::Report;

namespace {

Report R(std::initializer_list<int> bytes) {
  Report r{};
  std::size_t i = 0;
  for (int b : bytes) r[i++] = static_cast<std::uint8_t>(b);
  return r;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The first write's message of a register on `system`: why it has no board.
std::string FirstRefusal(FakeHidSystem& system, const std::string& serial = {},
                         std::unique_ptr<HidRaw> raw = nullptr) {
  HidRelayRegister reg(serial, raw ? std::move(raw) : system.takeRaw(), system.places);
  std::string message;
  EXPECT_TRUE(reg.Open(888, &message));
  EXPECT_FALSE(reg.Write(0x01, &message));
  EXPECT_FALSE(reg.connected());
  EXPECT_GT(reg.pollInterval(), 0) << "it must keep looking";
  return message;
}

// The register through PortIo (as the program has it) on one fake board.
struct PortOnBoard {
  explicit PortOnBoard(int relays)
      : board(system.plug(0, "ABCDE", relays)),
        reg(new HidRelayRegister({}, system.takeRaw(), system.places)),
        io(std::unique_ptr<DataRegister>(reg)) {}
  FakeHidSystem system;
  std::shared_ptr<FakeHidBoard> board;
  HidRelayRegister* reg;  // (io owns it)
  PortIo io;
  QSignalSpy messages{&io, &PortIo::message};
  QSignalSpy working{&io, &PortIo::outputsWorking};
};

}  // namespace

// The boards' protocol: set feature report 0, then 0xFF (on) / 0xFD (off)
// and the relay number 1..8, or 0xFE / 0xFC for every relay; the rest zero.
TEST(HidRelayProtocol, ReportBytesAreTheBoardsCommands) {
  EXPECT_EQ(hid_relay::SwitchReport(1, true), R({0x00, 0xFF, 0x01}));
  EXPECT_EQ(hid_relay::SwitchReport(1, false), R({0x00, 0xFD, 0x01}));
  EXPECT_EQ(hid_relay::SwitchReport(8, true), R({0x00, 0xFF, 0x08}));
  EXPECT_EQ(hid_relay::SwitchReport(4, false), R({0x00, 0xFD, 0x04}));
  EXPECT_EQ(hid_relay::AllReport(true), R({0x00, 0xFE}));
  EXPECT_EQ(hid_relay::AllReport(false), R({0x00, 0xFC}));
}

// Get feature report: the board's bytes 0..4 (here 1..5, after the report
// number) are the serial, byte 7 (here 8) the relays, bit 0 relay 1.
TEST(HidRelayProtocol, StateReportGivesSerialAndRelays) {
  const auto s = hid_relay::ParseState(R({0, 'Q', 'W', 'E', 'R', 'T', 0, 0, 0x05}));
  EXPECT_EQ(s.serial, "QWERT");
  EXPECT_EQ(s.relays, 0x05);
  EXPECT_EQ(hid_relay::ParseState(R({0, 'A', 'B', 0, 'X', 'Y', 0, 0, 0x80})).serial, "AB");
  EXPECT_EQ(hid_relay::ParseState(R({0, 'A', 0x07, 0xFF, 'D', 'E', 'F', 'G', 0})).serial, "A??DE");
  EXPECT_EQ(hid_relay::ParseState(R({})).serial, "");
}

TEST(HidRelayProtocol, UeventAndProductNames) {
  const auto id = hid_relay::ParseUevent(FakeHidSystem::Uevent("www.dcttech.com USBRelay4"));
  ASSERT_TRUE(id);
  EXPECT_TRUE(id->isRelayBoardId());
  EXPECT_EQ(id->name, "www.dcttech.com USBRelay4");
  const auto mouse = hid_relay::ParseUevent("HID_ID=0003:0000046D:0000C077\nHID_NAME=Logitech\n");
  ASSERT_TRUE(mouse);
  EXPECT_FALSE(mouse->isRelayBoardId());
  const auto bluetooth = hid_relay::ParseUevent("HID_ID=0005:000016C0:000005DF\n");
  ASSERT_TRUE(bluetooth);
  EXPECT_FALSE(bluetooth->isRelayBoardId()) << "only on USB";
  for (const char* bad : {"", "HID_NAME=USBRelay2\n", "HID_ID=0003:16C0\n", "HID_ID=0003:16C0:zz\n",
                          "HID_ID=0003::05DF\n", "HID_ID=:16C0:05DF\n"})
    EXPECT_FALSE(hid_relay::ParseUevent(bad)) << bad;

  const std::pair<const char*, int> names[] = {{"www.dcttech.com USBRelay1", 1},
                                               {"www.dcttech.com USBRelay2", 2},
                                               {"USBRelay4", 4},
                                               {"x USBRelay8", 8},
                                               {"USBRelay3", 0},
                                               {"USBRelay16", 0},
                                               {"USBRelay", 0},
                                               {"usbrelay2", 0},
                                               {"USBRelay2 v2", 0},
                                               {"obdev.at LEDControl", 0},
                                               {"", 0}};
  for (const auto& [name, relays] : names) EXPECT_EQ(hid_relay::RelayCount(name), relays) << name;
}

TEST(HidRelayDiscovery, FindsTheBoardsInSysfsInNumberOrder) {
  FakeHidSystem system;
  system.plug(10, "TENTH", 2);
  system.plug(2, "SECND", 8);
  system.addDevice(3, FakeHidSystem::Uevent("obdev.at LEDControl"));  // the same USB ID
  system.addDevice(4, FakeHidSystem::Uevent("USBRelay2", "0003:0000046D:0000C077"));  // another
  system.addDevice(5, "garbage\n");
  system.plug(6, "LOCKD", 4);
  system.raw->openErrors[system.node(6)] = EACCES;
  const HidDiscovery found = FindHidRelayBoards(system.places, *system.raw);
  ASSERT_EQ(found.boards.size(), 3u);
  EXPECT_EQ(found.boards[0].node, system.node(2));
  EXPECT_EQ(found.boards[0].serial, "SECND");
  EXPECT_EQ(found.boards[0].relays, 8);
  EXPECT_EQ(found.boards[0].hidDevice, "0003:16C0:05DF.2");
  EXPECT_EQ(found.boards[1].node, system.node(6));
  EXPECT_EQ(found.boards[1].error, EACCES);
  EXPECT_EQ(found.boards[1].serial, "");
  EXPECT_EQ(found.boards[2].node, system.node(10));
  EXPECT_EQ(found.boards[2].relays, 2);
  EXPECT_EQ(found.others, std::vector<std::string>{"obdev.at LEDControl"});
  EXPECT_EQ(system.raw->boards[system.node(2)]->sets.size(), 0u) << "asking switches nothing";

  HidRelayPlaces nowhere{system.dir.filePath("none").toStdString(), system.places.dev};
  EXPECT_TRUE(FindHidRelayBoards(nowhere, *system.raw).boards.empty());
}

// What the register sends for each change, on boards of every size: one
// report per relay that differs (in relay order), one for all when every
// relay goes the same way, nothing for the bits beyond the board's relays.
TEST(HidRelayRegister, SendsTheReportsOfEachChangeForEveryRelayCount) {
  struct Case {
    int relays;
    std::uint8_t board, write;
    std::vector<Report> sent;
  };
  const Case cases[] = {
      {1, 0x00, 0x01, {R({0, 0xFF, 1})}},
      {1, 0x01, 0x00, {R({0, 0xFD, 1})}},
      {1, 0x00, 0xFE, {}},  // D1-D7: no relay
      {2, 0x00, 0x02, {R({0, 0xFF, 2})}},
      {2, 0x00, 0x03, {R({0, 0xFE})}},
      {2, 0x03, 0xFC, {R({0, 0xFC})}},
      {2, 0x01, 0x02, {R({0, 0xFD, 1}), R({0, 0xFF, 2})}},
      {4, 0x00, 0x0A, {R({0, 0xFF, 2}), R({0, 0xFF, 4})}},
      {4, 0x0F, 0x07, {R({0, 0xFD, 4})}},
      {4, 0x05, 0xFF, {R({0, 0xFE})}},
      {4, 0x06, 0x06, {}},
      {8, 0x00, 0x80, {R({0, 0xFF, 8})}},
      {8, 0xFF, 0x00, {R({0, 0xFC})}},
      {8,
       0x0F,
       0xF0,
       {R({0, 0xFD, 1}), R({0, 0xFD, 2}), R({0, 0xFD, 3}), R({0, 0xFD, 4}), R({0, 0xFF, 5}),
        R({0, 0xFF, 6}), R({0, 0xFF, 7}), R({0, 0xFF, 8})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.relays << " relays, " << int(c.board) << " -> " << int(c.write));
    FakeHidSystem system;
    auto board = system.plug(0, "ABCDE", c.relays, c.board);
    HidRelayRegister reg({}, system.takeRaw(), system.places);
    std::string message;
    ASSERT_TRUE(reg.Open(888, &message));
    ASSERT_TRUE(reg.connected());
    ASSERT_TRUE(reg.Write(c.write, &message)) << message;
    EXPECT_EQ(board->sets, c.sent);
    const auto mask = static_cast<std::uint8_t>((1u << c.relays) - 1);
    EXPECT_EQ(board->state, c.write & mask);
    EXPECT_EQ(reg.Notice().empty(), c.relays == 8);
    if (c.relays < 8) {
      EXPECT_TRUE(Contains(reg.Notice(), "D" + std::to_string(c.relays)));
    }
    EXPECT_EQ(reg.pollInterval(), 0);
  }
}

TEST(HidRelayRegister, SeveralBoardsAreChosenBySerial) {
  FakeHidSystem system;
  auto first = system.plug(0, "AAAAA", 2);
  auto second = system.plug(1, "BBBBB", 4);
  HidRelayRegister reg("BBBBB", system.takeRaw(), system.places);
  std::string message;
  ASSERT_TRUE(reg.Open(888, &message));
  ASSERT_TRUE(reg.Write(0x01, &message)) << message;
  EXPECT_EQ(second->state, 0x01);
  EXPECT_TRUE(first->sets.empty());
  EXPECT_TRUE(Contains(reg.Notice(), "USBRelay4 BBBBB")) << reg.Notice();
}

// Each refusal names what was found and what to do; the register keeps
// looking on its timer.
TEST(HidRelayRegister, RefusalsSayWhatWasFound) {
  {
    FakeHidSystem system;
    const std::string m = FirstRefusal(system);
    EXPECT_TRUE(Contains(m, "nije priključena") && Contains(m, "16c0:05df")) << m;
  }
  {
    FakeHidSystem system;
    system.addDevice(0, FakeHidSystem::Uevent("obdev.at LEDControl"));
    const std::string m = FirstRefusal(system);
    EXPECT_TRUE(Contains(m, "nije priključena") && Contains(m, "LEDControl")) << m;
  }
  {
    FakeHidSystem system;
    system.plug(0, "AAAAA", 2);
    system.plug(3, "BBBBB", 2);
    const std::string m = FirstRefusal(system);
    EXPECT_TRUE(Contains(m, "više") && Contains(m, "AAAAA (" + system.node(0) + ")") &&
                Contains(m, "BBBBB (" + system.node(3) + ")") && Contains(m, "hid:AAAAA"))
        << m;
  }
  {
    FakeHidSystem system;
    system.plug(0, "AAAAA", 2);
    const std::string m = FirstRefusal(system, "ZZZZZ");
    EXPECT_TRUE(Contains(m, "ZZZZZ") && Contains(m, "AAAAA") && Contains(m, "nije priključena"))
        << m;
  }
  {
    FakeHidSystem system;
    system.plug(0, "SAME1", 2);
    system.plug(1, "SAME1", 2);
    const std::string m = FirstRefusal(system, "SAME1");
    EXPECT_TRUE(Contains(m, "samo jednu") && Contains(m, system.node(1))) << m;
  }
  {
    FakeHidSystem system;
    system.plug(0, "AAAAA", 2);
    system.raw->openErrors[system.node(0)] = EACCES;
    const std::string m = FirstRefusal(system);
    EXPECT_TRUE(Contains(m, "dozvolu") && Contains(m, system.node(0)) && Contains(m, "hidraw"))
        << m;
  }
}

// The kernel's calls on files that are no board: the refusals a user meets
// when udev has not given the device to them, or /dev holds something else.
TEST(HidRelayRegister, KernelRefusalsOnFilesThatAreNoBoard) {
  struct Case {
    const char* what;
    mode_t mode;  // 01: no node at all
    const char* says;
  };
  const Case cases[] = {{"permission", 0000, "dozvolu"},
                        {"not hidraw", 0600, "nije uređaj hidraw"},
                        {"no node", 01, "ne može se otvoriti"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHidSystem system;
    const std::string node = system.addDevice(0, FakeHidSystem::Uevent("USBRelay2"));
    if (c.mode == 01)
      ASSERT_EQ(::unlink(node.c_str()), 0);
    else
      ASSERT_EQ(::chmod(node.c_str(), c.mode), 0);
    // (root passes every permission check: the test looks as nobody)
    ::chmod(system.dir.path().toLocal8Bit().constData(), 0755);
    const bool root = ::geteuid() == 0 && c.mode == 0000;
    if (root) ::setfsuid(65534);
    const std::string m = FirstRefusal(system, {}, std::make_unique<KernelHidRaw>());
    if (root) ::setfsuid(0);
    EXPECT_TRUE(Contains(m, c.says) && Contains(m, node)) << m;
  }
}

// A relay that does not move: the read-back differs, the write fails with
// the lines wanted and reported; once it moves, the next write works.
TEST(HidRelayRegister, ReadBackMismatchIsSaidAndMendedByTheNextWrite) {
  FakeHidSystem system;
  auto board = system.plug(0, "ABCDE", 4);
  board->stuck = 0x02;
  HidRelayRegister reg({}, system.takeRaw(), system.places);
  std::string message;
  ASSERT_TRUE(reg.Open(888, &message));
  EXPECT_FALSE(reg.Write(0x03, &message));
  EXPECT_TRUE(Contains(message, "drukčije") && Contains(message, "D0, D1") &&
              Contains(message, "javlja D0 ") && Contains(message, "ABCDE"))
      << message;
  EXPECT_TRUE(reg.connected()) << "the board is there: only its relay failed";
  board->stuck = 0;
  board->sets.clear();
  EXPECT_TRUE(reg.Write(0x03, &message)) << message;
  EXPECT_EQ(board->sets, std::vector<Report>{R({0, 0xFF, 2})});
  EXPECT_EQ(board->state, 0x03);
}

// Through PortIo: the board goes (noticed without a write: its descriptor),
// is looked for at growing intervals, comes back as another hidraw node and
// gets the lines' state, and the outputs' health follows.
TEST(HidRelayRegister, UnpluggedAndBackGetsTheLinesAgain) {
  PortOnBoard rig(4);
  auto& [system, board, reg_, io, messages, working] = rig;
  HidRelayRegister& reg = *reg_;
  io.PortOut(888, 0);
  io.SetPortBit(888, 1);
  EXPECT_EQ(board->state, 0x02);
  ASSERT_EQ(messages.count(), 1);  // the start's notice: D4-D7 drive nothing
  EXPECT_TRUE(messages[0][0].toString().contains("D4-D7"));

  system.unplug(0);
  // (rig.messages: clang 14 takes no structured binding into a lambda)
  ASSERT_TRUE(WaitFor([&] { return rig.messages.count() == 2; }));
  EXPECT_TRUE(messages[1][0].toString().contains("nestala"))
      << messages[1][0].toString().toStdString();
  EXPECT_TRUE(messages[1][0].toString().contains("USBRelay4 ABCDE"));
  ASSERT_EQ(working.count(), 1);
  EXPECT_FALSE(working[0][0].toBool());
  EXPECT_FALSE(reg.connected());
  io.SetPortBit(888, 3);  // while it is away: remembered, not said again
  for (int expect : {250, 500, 1000, 2000, 2000}) {
    EXPECT_EQ(reg.pollInterval(), expect);
    reg.pollNow();
  }
  system.plug(7, "OTHER", 8);  // another board is not taken in its place
  reg.pollNow();
  EXPECT_FALSE(reg.connected());
  EXPECT_EQ(messages.count(), 2);

  auto back = system.plug(5, "ABCDE", 4, 0x00);
  reg.pollNow();  // (as the timer does)
  ASSERT_EQ(messages.count(), 3);
  EXPECT_TRUE(messages[2][0].toString().contains("nađena"))
      << messages[2][0].toString().toStdString();
  EXPECT_TRUE(messages[2][0].toString().contains(QString::fromStdString(system.node(5))));
  EXPECT_TRUE(messages[2][0].toString().contains("D4-D7"));
  EXPECT_EQ(back->state, 0x0A);
  ASSERT_EQ(working.count(), 2);
  EXPECT_TRUE(working[1][0].toBool());
  EXPECT_EQ(reg.pollInterval(), 0);
  EXPECT_TRUE(system.raw->boards[system.node(7)]->sets.empty());
}

// Gone between the look-up and a write (its ioctl fails): the write fails
// with the loss, and a board that is back but may not be opened is said
// once, not at every look.
TEST(HidRelayRegister, IoctlFailingMidRunAndAPermissionWhileLooking) {
  PortOnBoard rig(8);
  auto& [system, board, reg_, io, messages, working] = rig;
  HidRelayRegister& reg = *reg_;
  io.PortOut(888, 0);
  board->gone = true;  // its ioctls fail; its descriptor has not told yet
  io.SetPortBit(888, 0);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages[0][0].toString().contains("nestala"));
  EXPECT_FALSE(reg.connected());
  system.unplug(0);
  system.plug(1, "ABCDE", 8);
  system.raw->openErrors[system.node(1)] = EACCES;
  reg.pollNow();
  reg.pollNow();
  ASSERT_EQ(messages.count(), 2);
  EXPECT_TRUE(messages[1][0].toString().contains("dozvolu"));
  system.raw->openErrors.clear();
  reg.pollNow();
  ASSERT_EQ(messages.count(), 3);
  EXPECT_TRUE(messages[2][0].toString().contains("nađena"));
  EXPECT_EQ(system.raw->boards[system.node(1)]->state, 0x01);
}

// A board that lets its control transfers time out holds the event loop
// for the kernel's USB timeout each time it is asked: once it did, it is
// not asked again until it is plugged in anew (a new HID device).
TEST(HidRelayRegister, ABoardThatTimesOutIsNotAskedAgainUntilReplugged) {
  PortOnBoard rig(8);
  auto& [system, board, reg_, io, messages, working] = rig;
  HidRelayRegister& reg = *reg_;
  io.PortOut(888, 0);
  board->hangs = true;
  io.SetPortBit(888, 2);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages[0][0].toString().contains("ne odgovara"))
      << messages[0][0].toString().toStdString();
  const int asked = board->asked;
  for (int n = 0; n < 3; ++n) reg.pollNow();
  EXPECT_EQ(board->asked, asked);
  EXPECT_FALSE(reg.connected());

  system.unplug(0);
  auto back = system.plug(0, "ABCDE", 8);  // the same node, a new HID device
  reg.pollNow();
  EXPECT_TRUE(reg.connected());
  EXPECT_EQ(back->state, 0x04);
  EXPECT_TRUE(working.back()[0].toBool());
}
