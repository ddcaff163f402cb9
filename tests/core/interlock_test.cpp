// SPDX-License-Identifier: GPL-3.0-or-later
// Interlock groups: at most one line of a group on at any moment, whoever
// asks; the others off first, the dead time before the new one goes on; the
// newest request wins; start states that would break a group are refused.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <random>

#include "engine_rig.h"
#include "test_pty.h"

using namespace irlpt;
using irlpt::test::EngineRig;
using irlpt::test::RunLoop;
using irlpt::test::WaitFor;

namespace {

using Calls = std::vector<std::string>;
constexpr auto On = Lines::Request::On;
constexpr auto Off = Lines::Request::Off;
constexpr auto Toggle = Lines::Request::Toggle;

// The data byte after each call, replayed from the recorded calls; the
// first call (if any) that leaves two lines of `group` on.
std::string FirstOverlap(const Calls& calls, std::uint8_t group) {
  std::uint8_t byte = 0;
  for (std::size_t n = 0; n < calls.size(); ++n) {
    char name[16];
    int address = 0, arg = 0;
    if (std::sscanf(calls[n].c_str(), "%15s %d %d", name, &address, &arg) != 3) return calls[n];
    const std::string call = name;
    if (call == "PortOut") byte = static_cast<std::uint8_t>(arg);
    if (call == "SetPortBit") byte = static_cast<std::uint8_t>(byte | 1u << arg);
    if (call == "ClrPortBit") byte = static_cast<std::uint8_t>(byte & ~(1u << arg));
    const auto both = static_cast<std::uint8_t>(byte & group);
    if ((both & (both - 1)) != 0) return "call " + std::to_string(n) + ": " + calls[n];
  }
  return {};
}

// Blinds on D0 (up) and D1 (down), a gate's pulse on D2, all three one group;
// D3 outside it.
void Group(EngineRig& w, int deadMs) {
  for (int k : {0, 1, 2}) {
    w.setting(k).interlock = "blinds";
    w.table().codes[k] = "K" + std::to_string(k);
  }
  w.setting(1).interlockMs = deadMs;  // the largest of the group's wins
  w.setting(2).mode = LineMode::Pulse;
  w.setting(2).pulseMs = 50;
  w.table().codes[3] = "K3";
}

struct Case {
  const char* what;
  std::vector<std::pair<int, Lines::Request>> requests;
  Calls calls;
};

TEST(Interlock, TheOthersGoOffFirstEachWithItsOwnPortCall) {
  const Case cases[] = {
      {"on beside one on",
       {{0, On}, {1, On}},
       {"SetPortBit 888 0", "ClrPortBit 888 0", "SetPortBit 888 1"}},
      {"toggle beside one on",
       {{0, On}, {1, Toggle}},
       {"SetPortBit 888 0", "ClrPortBit 888 0", "SetPortBit 888 1"}},
      {"a pulse line of the group",
       {{1, On}, {2, On}},
       {"SetPortBit 888 1", "ClrPortBit 888 1", "SetPortBit 888 2"}},
      {"off needs nothing",
       {{0, On}, {0, Off}, {1, Off}},
       {"SetPortBit 888 0", "ClrPortBit 888 0"}},
      {"outside the group", {{0, On}, {3, On}}, {"SetPortBit 888 0", "SetPortBit 888 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineRig w;
    w.start();
    Group(w, 0);
    w.port.calls.clear();
    for (auto [k, what] : c.requests) EXPECT_TRUE(w.lines().request(k, what));
    EXPECT_EQ(w.port.calls, c.calls);
  }
}

TEST(Interlock, APressGoesThroughTheSameGate) {
  EngineRig w;
  w.start();
  Group(w, 0);
  w.lines().request(0, On);
  w.port.calls.clear();
  w.press("K1");
  EXPECT_EQ(w.port.calls, (Calls{"ClrPortBit 888 0", "SetPortBit 888 1"}));
}

// A follower of `changed` that asks for another line of the group while a
// request switches the others off asks later: its request wins.
TEST(Interlock, ARequestFromAFollowerOfTheSwitchIsTheNewest) {
  EngineRig w;
  w.start();
  Group(w, 0);
  w.lines().request(0, On);
  QObject::connect(&w.lines(), &Lines::changed, [&](int k, bool on) {
    if (k == 0 && !on) w.lines().request(2, On);
  });
  w.port.calls.clear();
  w.lines().request(1, On);
  EXPECT_EQ(w.port.calls, (Calls{"ClrPortBit 888 0", "SetPortBit 888 2"}));
  EXPECT_EQ(FirstOverlap(w.port.calls, 0x07), "");
}

TEST(Interlock, TheNewOneGoesOnAfterTheDeadTimeAndTheNewestRequestWins) {
  constexpr int kDead = 40;
  EngineRig w;
  w.start();
  Group(w, kDead);
  // The start-up's clearing counts as the others going off: a run before
  // this one may have left D1 on.
  w.lines().request(0, On);
  EXPECT_TRUE(w.lines().waiting(0));
  ASSERT_TRUE(WaitFor([&] { return w.lines().isOn(0); }, 20 * kDead));
  QElapsedTimer sinceOff;
  w.port.calls.clear();
  std::vector<std::pair<int, qint64>> onAt;
  QObject::connect(&w.lines(), &Lines::changed, [&](int k, bool on) {
    if (!on) sinceOff.start();
    if (on) onAt.emplace_back(k, sinceOff.nsecsElapsed());
  });
  w.lines().request(1, On);  // D0 off, D1 waits
  EXPECT_EQ(w.port.calls, Calls{"ClrPortBit 888 0"});
  EXPECT_TRUE(w.lines().waiting(1));
  w.press("K2");  // newer: D2 waits instead of D1
  EXPECT_FALSE(w.lines().waiting(1));
  EXPECT_TRUE(w.lines().waiting(2));
  ASSERT_TRUE(WaitFor([&] { return !onAt.empty(); }, 20 * kDead));
  EXPECT_EQ(w.port.calls, (Calls{"ClrPortBit 888 0", "SetPortBit 888 2"}));
  ASSERT_EQ(onAt.size(), 1u);
  EXPECT_EQ(onAt[0].first, 2);
  EXPECT_GE(onAt[0].second, qint64{kDead} * 1000000 - 1000000);  // never before the dead time

  // Asked off (or toggled) while it waits, a line does not go on at all.
  w.lines().request(2, Off);
  w.port.calls.clear();
  w.lines().request(0, On);
  ASSERT_TRUE(w.lines().waiting(0));
  w.lines().request(0, Toggle);
  EXPECT_FALSE(w.lines().waiting(0));
  RunLoop(2 * kDead);
  EXPECT_EQ(w.port.calls, Calls{});
  // Long after the last went off, a line goes on at once; one outside the
  // group switches at once while another waits.
  w.lines().request(1, On);
  w.lines().request(0, On);
  w.lines().request(3, On);
  EXPECT_EQ(w.port.calls, (Calls{"SetPortBit 888 1", "ClrPortBit 888 1", "SetPortBit 888 3"}));
  EXPECT_TRUE(w.lines().waiting(0));
}

// Requests as every face makes them (Lines::request: MQTT, the web API),
// presses of the lines' codes (match), pulses ending and lines waiting for
// their dead time, in random orders: no port call ever leaves two lines of
// the group on, and no line goes on sooner than the dead time after another
// of its group went off.
TEST(Interlock, NoOverlapInThousandsOfRandomOrderings) {
  std::mt19937 random(28);
  constexpr int kRuns = 2000;
  for (int run = 0; run < kRuns; ++run) {
    const int dead = run % 4 == 0 ? 1 + run % 3 : 0;
    EngineRig w;
    w.start();
    Group(w, dead);
    w.setting(0).mode = run % 3 == 0 ? LineMode::On : LineMode::Toggle;
    w.setting(3).interlock = run % 2 ? "blinds" : "";
    const std::uint8_t group = run % 2 ? 0x0f : 0x07;
    w.port.calls.clear();
    QElapsedTimer clock;
    clock.start();
    std::array<qint64, kChannels> offAt{};
    offAt.fill(-qint64{1} << 40);
    std::string early;
    QObject::connect(&w.lines(), &Lines::changed, [&](int k, bool on) {
      const qint64 now = clock.nsecsElapsed();
      if (!on) offAt[k] = now;
      for (int j = 0; on && j < 4; ++j)
        if (j != k && (group >> j & group >> k & 1u) != 0 &&
            now - offAt[j] < qint64{dead} * 1000000 - 1000000)
          early = "D" + std::to_string(k) + " on too soon after D" + std::to_string(j);
    });
    for (int step = 0; step < 12; ++step) {
      const int k = static_cast<int>(random() % 4);
      switch (random() % 5) {
        case 0:
          w.lines().request(k, On);
          break;
        case 1:
          w.lines().request(k, Off);
          break;
        case 2:
          w.lines().request(k, Toggle);
          break;
        case 3:
          w.press("K" + std::to_string(k));
          break;
        case 4:  // time passes (only where a dead time makes it count)
          if (dead > 0)
            RunLoop(static_cast<int>(random() % 3));
          else
            QCoreApplication::processEvents();
          break;
      }
    }
    WaitFor([&] {
      for (int k = 0; k < 4; ++k)
        if (w.lines().waiting(k)) return false;
      return true;
    });
    ASSERT_EQ(FirstOverlap(w.port.calls, group), "") << "run " << run;
    ASSERT_EQ(early, "") << "run " << run;
  }
}

TEST(Interlock, StartStatesThatBreakAGroupAreRefusedNamingTheLines) {
  EngineRig w;
  w.write("kanali.ini",
          "[D0]\ninterlock=blinds\nstart=on\n[D1]\ninterlock=blinds\nstart=on\n"
          "[D5]\nstart=on\ninterlock=pump\n");
  w.engine.start();
  EXPECT_EQ(w.port.calls, (Calls{"PortOut 888 0", "SetPortBit 888 5"}));
  const QString said = w.messages().join('\n');
  EXPECT_TRUE(said.contains(QStringLiteral("D0, D1"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("\"blinds\""))) << said.toStdString();
}

TEST(Interlock, AReloadThatPutsTwoLinesOnIntoOneGroupSwitchesThemOff) {
  EngineRig w;
  w.start();
  w.lines().request(0, On);
  w.lines().request(1, On);
  w.port.calls.clear();
  w.write("kanali.ini", "[D0]\ninterlock=blinds\n[D1]\ninterlock=blinds\n");
  w.engine.reload();
  EXPECT_EQ(w.port.calls, (Calls{"ClrPortBit 888 0", "ClrPortBit 888 1"}));
  EXPECT_TRUE(w.messages().join('\n').contains(QStringLiteral("D0, D1")));
}

}  // namespace
