// SPDX-License-Identifier: GPL-3.0-or-later
// Long presses from the kernel's IR decoding (--rc), through the engine: a
// key held on the remote arrives again every ~110 ms (NEC's repeat frames
// with the kernel's repeat flag, RC-5's same frame with the same toggle, an
// input device's scancode again), and once hold_ms has passed it is a long
// press: hold_codes= act on it, a mode=hold line is on while it is held and
// off once the frames stop. Without hold settings the repeats are dropped
// as before and the line toggles once.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <ostream>

#include "engine_rig.h"
#include "rc_pipe.h"
#include "rc_receiver.h"
#include "rc_records.h"
#include "test_pty.h"

namespace {

using namespace irlpt;
using irlpt::test::EngineRig;
using irlpt::test::Frame;
using irlpt::test::PipeRc;
using irlpt::test::RunLoop;
using irlpt::test::Scancode;
using irlpt::test::WaitFor;

using Calls = std::vector<std::string>;
constexpr int kHoldMs = 200;

// Frames the receiver counts as one held key (rc_decode.h) never leave a
// gap that ends the long press between them.
static_assert(kHeldGapMs < Reception::kKeyReleaseMs);

// A remote's protocol as the kernel reports a held button: the records of
// its n-th frame (0: the press) at `ms`, and the codes of two buttons.
struct Remote {
  const char* name;  // in the test's name
  RcKind kind;
  int periodMs;
  std::function<std::string(unsigned scancode, unsigned n, unsigned ms)> frame;
  unsigned press, held;  // the scancodes of two buttons
  std::string pressCode, heldCode;
};

const Remote kRemotes[] = {
    {"NecRepeatFrames", RcKind::LircScancode, 110,
     [](unsigned scancode, unsigned n, unsigned ms) {
       return Scancode(ms, RC_PROTO_NEC, scancode, n == 0 ? 0 : LIRC_SCANCODE_FLAG_REPEAT);
     },
     0x408, 0x409, "nec:0x408", "nec:0x409"},
    {"Rc5SameFrame", RcKind::LircScancode, 114,
     [](unsigned scancode, unsigned, unsigned ms) {
       return Scancode(ms, RC_PROTO_RC5, scancode, LIRC_SCANCODE_FLAG_TOGGLE);
     },
     0x50c, 0x50d, "rc5:0x50c", "rc5:0x50d"},
    {"InputDevice", RcKind::InputEvents, 110,
     [](unsigned scancode, unsigned n, unsigned ms) {
       return n == 0 ? Frame(ms, scancode, KEY_1) : Frame(ms, scancode);
     },
     0x408, 0x409, "unknown:0x408", "unknown:0x409"},
};

void PrintTo(const Remote& remote, std::ostream* os) { *os << remote.name; }

// The engine on a kernel receiver played by a pipe.
struct RcRig {
  explicit RcRig(const Remote& remote)
      : remote(remote), pipe(remote.kind), rx("/dev/lirc0", false, nullptr, pipe.opener()) {}

  // Holds the button down for `forMs`: its press, then a frame every period
  // (record times follow the clock, from a start after the last hold).
  void hold(unsigned scancode, int forMs) {
    pipe.write(remote.frame(scancode, 0, at));
    unsigned n = 1;
    for (; n * remote.periodMs <= static_cast<unsigned>(forMs); ++n) {
      RunLoop(remote.periodMs);
      pipe.write(remote.frame(scancode, n, at + n * remote.periodMs));
    }
    at += n * remote.periodMs + 1000;
  }

  const Remote& remote;
  PipeRc pipe;
  RcReceiver rx;
  EngineRig w{rx};
  unsigned at = 0;
};

struct Heard {
  explicit Heard(Reception& reception) {
    clock.start();
    QObject::connect(&reception, &Reception::longPress, [this](const Code& c) {
      events.push_back("long " + c);
      longAt = clock.elapsed();
    });
    QObject::connect(&reception, &Reception::longRelease,
                     [this](const Code& c) { events.push_back("release " + c); });
  }
  QElapsedTimer clock;
  std::vector<std::string> events;
  qint64 longAt = -1;
};

class RcLongPress : public testing::TestWithParam<Remote> {};

TEST_P(RcLongPress, AHeldKeyIsALongPressOnceHoldMsHasPassed) {
  const Remote& remote = GetParam();
  RcRig rig(remote);
  // D5 toggles on a long press of one button, D1 on its short press; D2
  // is on while the other is held.
  rig.w.write("kanali.ini", "[general]\nhold_ms=" + std::to_string(kHoldMs) +
                                "\n[D5]\nhold_codes=" + remote.pressCode +
                                "\n[D2]\nmode=hold\npulse_ms=5000\ncodes=" + remote.heldCode +
                                "\n[D1]\ncodes=" + remote.pressCode + "\n");
  rig.w.start();
  ASSERT_TRUE(rig.rx.receiving());
  Heard heard(rig.w.reception());
  rig.w.port.calls.clear();

  rig.hold(remote.press, 2 * kHoldMs);
  ASSERT_TRUE(WaitFor([&] { return rig.w.port.calls.size() >= 2; }));
  EXPECT_EQ(rig.w.port.calls, (Calls{"SetPortBit 888 1", "SetPortBit 888 5"}));
  EXPECT_GE(heard.longAt, kHoldMs);
  std::printf("%s: hold_ms %d, a frame every %d ms: long press after %lld ms\n", remote.name,
              kHoldMs, remote.periodMs, static_cast<long long>(heard.longAt));
  ASSERT_TRUE(WaitFor([&] { return heard.events.size() == 2; }));
  EXPECT_EQ(heard.events, (Calls{"long " + remote.pressCode, "release " + remote.pressCode}));

  rig.w.port.calls.clear();
  rig.hold(remote.held, 2 * kHoldMs);
  EXPECT_EQ(rig.w.port.calls, Calls{"SetPortBit 888 2"});
  EXPECT_TRUE(rig.w.lines().isOn(2));
  ASSERT_TRUE(WaitFor([&] { return !rig.w.lines().isOn(2); }));
  EXPECT_EQ(rig.w.port.calls, (Calls{"SetPortBit 888 2", "ClrPortBit 888 2"}));

  // A single press is no long press.
  rig.w.port.calls.clear();
  rig.hold(remote.press, 0);
  ASSERT_TRUE(WaitFor([&] { return !rig.w.port.calls.empty(); }));
  RunLoop(Reception::kKeyReleaseMs + 50);
  EXPECT_EQ(rig.w.port.calls, Calls{"ClrPortBit 888 1"});
  EXPECT_EQ(heard.events.size(), 4u);
}

TEST_P(RcLongPress, WithoutHoldSettingsAHeldKeyTogglesOnce) {
  const Remote& remote = GetParam();
  RcRig rig(remote);
  rig.w.write("kanali.ini",
              "[D1]\ncodes=" + remote.pressCode + "\n[D3]\ncodes=" + remote.heldCode + "\n");
  rig.w.start();
  Heard heard(rig.w.reception());
  rig.w.port.calls.clear();
  rig.hold(remote.press, 2 * kHoldMs);
  // Another button after it: once D3 is on, every frame before was read.
  rig.hold(remote.held, 0);
  ASSERT_TRUE(WaitFor([&] { return rig.w.port.calls.size() >= 2; }));
  EXPECT_EQ(rig.w.port.calls, (Calls{"SetPortBit 888 1", "SetPortBit 888 3"}));
  EXPECT_TRUE(heard.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Remotes, RcLongPress, testing::ValuesIn(kRemotes),
                         [](const testing::TestParamInfo<Remote>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
