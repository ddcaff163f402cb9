// SPDX-License-Identifier: GPL-3.0-or-later
// Long presses: from a whole-key receiver's repeat count (as lircd's) and
// from a serial receiver's bursts seen period after period; hold_codes=
// act only on a long press, mode=hold is on while held (bounded by
// pulse_ms); without these settings a held key is what it always was.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstdio>

#include "engine_rig.h"
#include "test_pty.h"

using namespace irlpt;
using irlpt::test::EngineRig;
using irlpt::test::RunLoop;
using irlpt::test::WaitFor;

namespace {

using Calls = std::vector<std::string>;
constexpr int kHoldMs = 200;
constexpr int kRepeatMs = 40;

// D5 toggles on a long press of KP (its own code is another); D2 is on
// while KH is held; D1 toggles on KP's short press.
void HoldSettings(EngineRig& w, int pulseMs = 5000) {
  w.write("kanali.ini", "[general]\nhold_ms=" + std::to_string(kHoldMs) +
                            "\n[D5]\nhold_codes=KP\n[D2]\nmode=hold\npulse_ms=" +
                            std::to_string(pulseMs) + "\ncodes=KH\n[D1]\ncodes=KP\n");
}

struct Heard {
  explicit Heard(EngineRig& w) {
    clock.start();
    QObject::connect(&w.reception(), &Reception::longPress, [this](const Code& c) {
      events.push_back("long " + c);
      longAt = clock.elapsed();
    });
    QObject::connect(&w.reception(), &Reception::longRelease,
                     [this](const Code& c) { events.push_back("release " + c); });
  }
  QElapsedTimer clock;
  std::vector<std::string> events;
  qint64 longAt = -1;
};

// A held key as lircd sends it: the press, then a repeat every kRepeatMs.
void HoldKey(EngineRig& w, const std::string& key, int forMs) {
  w.fakeComm.receiveKeys({key});
  for (unsigned n = 1; n * kRepeatMs <= static_cast<unsigned>(forMs); ++n) {
    RunLoop(kRepeatMs);
    w.fakeComm.receiveRepeat(key, n);
  }
}

TEST(LongPress, FromTheRepeatCountOfAWholeKeyReceiver) {
  EngineRig w;
  w.fakeComm.wholeKeys = true;
  HoldSettings(w);
  w.start();
  EXPECT_TRUE(w.fakeComm.repeatsWanted);
  Heard heard(w);
  w.port.calls.clear();
  HoldKey(w, "KP", 2 * kHoldMs);
  // The short press at once (D1), the long one once, at the first repeat
  // hold_ms after the press began (D5); the repeats toggle nothing.
  EXPECT_EQ(w.port.calls, (Calls{"SetPortBit 888 1", "SetPortBit 888 5"}));
  EXPECT_EQ(heard.events, Calls{"long KP"});
  EXPECT_GE(heard.longAt, kHoldMs);
  std::printf("hold_ms %d, repeats every %d ms: long press decided after %lld ms\n", kHoldMs,
              kRepeatMs, static_cast<long long>(heard.longAt));
  ASSERT_TRUE(WaitFor([&] { return heard.events.size() == 2; }));
  EXPECT_EQ(heard.events.back(), "release KP");

  // A single press, or one shorter than hold_ms, is no long press.
  w.port.calls.clear();
  HoldKey(w, "KP", 0);
  HoldKey(w, "KH", kHoldMs / 2);
  RunLoop(Reception::kKeyReleaseMs + 50);
  EXPECT_EQ(w.port.calls, Calls{"ClrPortBit 888 1"});
  EXPECT_EQ(heard.events.size(), 2u);
}

TEST(LongPress, AHoldLineIsOnWhileHeldAndNoLongerThanItsPulse) {
  for (const int pulseMs : {5000, kHoldMs}) {
    SCOPED_TRACE(pulseMs);
    EngineRig w;
    w.fakeComm.wholeKeys = true;
    HoldSettings(w, pulseMs);
    w.start();
    w.port.calls.clear();
    HoldKey(w, "KH", 3 * kHoldMs);
    ASSERT_FALSE(w.port.calls.empty());
    EXPECT_EQ(w.port.calls.front(), "SetPortBit 888 2");
    // Held past its pulse_ms, the line ends there, repeats or not.
    EXPECT_EQ(w.lines().isOn(2), pulseMs > 2 * kHoldMs);
    ASSERT_TRUE(WaitFor([&] { return !w.lines().isOn(2); }));
    EXPECT_EQ(w.port.calls, (Calls{"SetPortBit 888 2", "ClrPortBit 888 2"}));
  }
}

// A serial receiver: the held button's burst again in each collection
// period. With long presses looked for, the line toggles once, not once a
// period, and the long press comes once the bursts have gone on hold_ms.
TEST(LongPress, FromASerialReceiversBurstsPeriodAfterPeriod) {
  EngineRig w;
  HoldSettings(w);
  w.start();
  Heard heard(w);
  w.port.calls.clear();
  const int periods = 2 * kHoldMs / Reception::kCollectMs + 1;
  for (int n = 0; n < periods; ++n) {
    w.press("KP");
    RunLoop(Reception::kCollectMs);
  }
  EXPECT_EQ(w.port.calls, (Calls{"SetPortBit 888 1", "SetPortBit 888 5"}));
  EXPECT_EQ(heard.events, Calls{"long KP"});
  std::printf("hold_ms %d, bursts every %d ms: long press decided after %lld ms\n", kHoldMs,
              Reception::kCollectMs, static_cast<long long>(heard.longAt));
  ASSERT_TRUE(WaitFor([&] { return heard.events.size() == 2; }));
}

// Without hold settings: lircd's repeats never reach reception, and a held
// serial button toggles its line once per period, as ever.
TEST(LongPress, WithoutItsSettingsAHeldKeyIsWhatItWas) {
  EngineRig lirc;
  lirc.fakeComm.wholeKeys = true;
  lirc.write("kanali.ini", "[D1]\ncodes=KP\n");
  lirc.start();
  EXPECT_FALSE(lirc.fakeComm.repeatsWanted);
  lirc.port.calls.clear();
  HoldKey(lirc, "KP", 2 * kHoldMs);
  EXPECT_EQ(lirc.port.calls, Calls{"SetPortBit 888 1"});

  EngineRig serial;
  serial.write("kanali.ini", "[D1]\ncodes=KP\n");
  serial.start();
  serial.port.calls.clear();
  for (int n = 0; n < 3; ++n) serial.press("KP");
  EXPECT_EQ(serial.port.calls, (Calls{"SetPortBit 888 1", "ClrPortBit 888 1", "SetPortBit 888 1"}));
}

}  // namespace
