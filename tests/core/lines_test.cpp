// SPDX-License-Identifier: GPL-3.0-or-later
// What the channel settings make of the lines: the mode of a matched line,
// extra codes, off codes, start states; requests from a face.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <fstream>

#include "engine_rig.h"
#include "test_pty.h"

using namespace irlpt;
using Window = irlpt::test::EngineRig;
using irlpt::test::WaitFor;

namespace {

using Calls = std::vector<std::string>;

struct ModeCase {
  LineMode mode;
  bool on;  // before the match
  Calls calls;
  bool onAfter;
};

TEST(LineModes, WhatOneMatchDoes) {
  const ModeCase cases[] = {
      {LineMode::Toggle, false, {"SetPortBit 888 4"}, true},
      {LineMode::Toggle, true, {"ClrPortBit 888 4"}, false},
      {LineMode::On, false, {"SetPortBit 888 4"}, true},
      {LineMode::On, true, {}, true},
      {LineMode::Off, false, {}, false},
      {LineMode::Off, true, {"ClrPortBit 888 4"}, false},
      {LineMode::Pulse, false, {"SetPortBit 888 4"}, true},
      {LineMode::Pulse, true, {}, true},  // already on: only its time starts
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " on=" << c.on);
    Window w;
    w.start();
    w.setting(4).mode = c.mode;
    w.table().codes[4] = "K4";
    if (c.on) w.lines().request(4, Lines::Request::On);
    w.port.calls.clear();
    w.press("K4");
    EXPECT_EQ(w.port.calls, c.calls);
    EXPECT_EQ(w.table().outputOn[4] != 0, c.onAfter);
  }
}

TEST(LineModes, APulseEndsThroughTheSamePathAndAMatchDuringItStartsItsTimeAgain) {
  constexpr int kPulse = 400;
  Window w;
  w.start();
  w.setting(2).mode = LineMode::Pulse;
  w.setting(2).pulseMs = kPulse;
  w.table().codes[2] = "P";
  std::vector<std::pair<int, bool>> changed;
  QObject::connect(&w.lines(), &Lines::changed,
                   [&](int k, bool on) { changed.emplace_back(k, on); });
  w.port.calls.clear();
  w.press("P");
  QElapsedTimer sinceFirst;
  sinceFirst.start();
  WaitFor([&] { return sinceFirst.elapsed() >= kPulse / 4; }, kPulse);
  if (w.port.calls.size() != 1) GTEST_SKIP() << "machine too slow to match within the pulse";
  w.press("P");  // during the pulse
  QElapsedTimer sinceSecond;
  sinceSecond.start();
  EXPECT_EQ(w.port.calls, Calls{"SetPortBit 888 2"}) << "no second port call for a line on";
  ASSERT_TRUE(WaitFor([&] { return w.port.calls.size() == 2; }, 5 * kPulse));
  // Without the restart it would have ended kPulse after the first match.
  EXPECT_GE(sinceSecond.elapsed(), kPulse - 1);
  EXPECT_EQ(w.port.calls, (Calls{"SetPortBit 888 2", "ClrPortBit 888 2"}));
  EXPECT_EQ(w.table().outputOn[2], 0);
  EXPECT_EQ(changed, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}}));
}

TEST(LineModes, ExtraCodesMatchAsTheLearnedOneOncePerPass) {
  Window w;
  w.start();
  w.table().codes[1] = "L";
  w.setting(1).codes = {"X", std::string("\x1b\0,", 3), "L"};  // "L" twice: one toggle
  w.table().codes[6] = "X";                                    // another line, same code
  w.port.calls.clear();
  for (const std::string& code : {std::string("X"), std::string("\x1b\0,", 3), std::string("L"),
                                  std::string("XL"), std::string("x")})
    w.press(code);
  EXPECT_EQ(w.port.calls, (Calls{"SetPortBit 888 1", "SetPortBit 888 6", "ClrPortBit 888 1",
                                 "SetPortBit 888 1"}));
}

// One relay, two buttons: the learned code only switches it on, an off code
// only off; a pulse line's off code ends the pulse at once, and an off code
// shared with a toggle line leaves that line's own rule alone.
TEST(LineModes, OffCodesSwitchOffWhateverTheMode) {
  Window w;
  w.start();
  w.table().codes[6] = "ON";
  w.setting(6).mode = LineMode::On;
  w.setting(6).offCodes = {"OFF"};
  w.table().codes[2] = "P";
  w.setting(2).mode = LineMode::Pulse;
  w.setting(2).pulseMs = 60000;
  w.setting(2).offCodes = {"OFF"};
  w.table().codes[3] = "OFF";  // a toggle line whose own code is the same
  w.port.calls.clear();
  for (const char* code : {"OFF", "ON", "ON", "P", "OFF", "OFF"}) w.press(code);
  EXPECT_EQ(w.port.calls,
            (Calls{"SetPortBit 888 3", "SetPortBit 888 6", "SetPortBit 888 2", "ClrPortBit 888 2",
                   "ClrPortBit 888 3", "ClrPortBit 888 6", "SetPortBit 888 3"}));
  EXPECT_EQ(w.table().outputOn[6], 0);
  EXPECT_EQ(w.table().outputOn[2], 0);
}

struct StartCase {
  const char* name;
  std::string ini;
  std::optional<std::string> stateFile;   // before the start
  Calls calls;                            // of the start-up
  std::optional<std::string> stateAfter;  // nullopt: no state file written
  int messages;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartStates : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartStates, AfterThePortIsCleared) {
  const StartCase& c = GetParam();
  Window w;
  w.write("kanali.ini", c.ini);
  if (c.stateFile) w.write("stanje.dat", *c.stateFile);
  w.start();
  EXPECT_EQ(w.port.calls, c.calls);
  EXPECT_EQ(w.messages().size(), c.messages) << w.messages().join('\n').toStdString();
  if (c.stateAfter)
    EXPECT_EQ(w.read("stanje.dat"), *c.stateAfter);
  else
    EXPECT_EQ(w.read("stanje.dat"), c.stateFile.value_or(""));
  EXPECT_TRUE(w.comm.isOpen());
  // Followed on every change while `last` is in use, a little after it.
  w.lines().request(7, Lines::Request::On);
  if (c.stateAfter) {
    EXPECT_TRUE(WaitFor([&] { return w.read("stanje.dat")[7] == '1'; }, 5000))
        << w.read("stanje.dat");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Channels, StartStates,
    ::testing::Values(
        StartCase{"no_settings", "", std::nullopt, {"PortOut 888 0"}, std::nullopt, 0},
        StartCase{"on",
                  "[D2]\nstart=on\n",
                  std::nullopt,
                  {"PortOut 888 0", "SetPortBit 888 2"},
                  std::nullopt,
                  0},
        StartCase{"off_ignores_the_state_file",
                  "[D2]\nstart=off\n",
                  "00100000 04\n",
                  {"PortOut 888 0"},
                  std::nullopt,
                  0},
        StartCase{"last_on",
                  "[D2]\nstart=last\n[D3]\nstart=on\n[D5]\nstart=last\n",
                  "00100001 84\n",
                  {"PortOut 888 0", "SetPortBit 888 2", "SetPortBit 888 3"},
                  "00110000 0c\n",
                  0},
        StartCase{"last_without_a_file_is_off",
                  "[D2]\nstart=last\n",
                  std::nullopt,
                  {"PortOut 888 0"},
                  "00000000 00\n",
                  0},
        StartCase{"last_with_a_damaged_file_is_off_and_said",
                  "[D2]\nstart=last\n",
                  "00100000 05\n",
                  {"PortOut 888 0"},
                  "00000000 00\n",
                  1},
        StartCase{"only_last_lines_read_it",
                  "[D2]\nstart=last\n",
                  "11111111 ff\n",
                  {"PortOut 888 0", "SetPortBit 888 2"},
                  "00100000 04\n",
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// A pulse line switched on at start-up (start=on, or start=last after a
// crash in mid-pulse) is not left on: it ends as a pulse.
TEST(StartStatesOfPulseLines, EndAsAPulse) {
  for (const char* start : {"on", "last"}) {
    SCOPED_TRACE(start);
    Window w;
    w.write("kanali.ini", std::string("[D3]\nmode=pulse\npulse_ms=50\nstart=") + start + "\n");
    w.write("stanje.dat", "00010000 08\n");
    w.start();
    EXPECT_EQ(w.port.calls, (Calls{"PortOut 888 0", "SetPortBit 888 3"}));
    ASSERT_TRUE(WaitFor([&] { return w.port.calls.size() == 3; }, 5000));
    EXPECT_EQ(w.port.calls.back(), "ClrPortBit 888 3");
    EXPECT_TRUE(w.messages().isEmpty());
  }
}

// The one request path every face uses (MQTT, a web page): checked, no
// second port call for a line already as asked.
TEST(LineRequests, SwitchOnlyWhatChanges) {
  struct Case {
    int k;
    bool onBefore;
    Lines::Request request;
    bool accepted;
    Calls calls;
  };
  const Case cases[] = {
      {4, false, Lines::Request::On, true, {"SetPortBit 888 4"}},
      {4, true, Lines::Request::On, true, {}},
      {4, true, Lines::Request::Off, true, {"ClrPortBit 888 4"}},
      {4, false, Lines::Request::Off, true, {}},
      {4, false, Lines::Request::Toggle, true, {"SetPortBit 888 4"}},
      {4, true, Lines::Request::Toggle, true, {"ClrPortBit 888 4"}},
      {8, false, Lines::Request::On, false, {}},
      {-1, false, Lines::Request::Toggle, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.k << " on=" << c.onBefore << " request=" << static_cast<int>(c.request));
    Window w;
    w.start();
    if (c.onBefore) w.lines().request(c.k, Lines::Request::On);
    w.port.calls.clear();
    int changes = 0;
    QObject::connect(&w.lines(), &Lines::changed, [&] { ++changes; });
    EXPECT_EQ(w.lines().request(c.k, c.request), c.accepted);
    EXPECT_EQ(w.port.calls, c.calls);
    EXPECT_EQ(changes, static_cast<int>(c.calls.size()));
  }
}

TEST(LineRequests, APulseLineSwitchedOnEndsAsItsPulse) {
  Window w;
  w.start();
  w.setting(1).mode = LineMode::Pulse;
  w.setting(1).pulseMs = 50;
  w.port.calls.clear();
  w.lines().request(1, Lines::Request::On);
  ASSERT_TRUE(WaitFor([&] { return w.port.calls.size() == 2; }, 5000));
  EXPECT_EQ(w.port.calls, (Calls{"SetPortBit 888 1", "ClrPortBit 888 1"}));
}

// The program ends: a pulse in progress ends, every other line stays.
TEST(LineRequests, TheEndEndsPulsesOnly) {
  Window w;
  w.start();
  w.setting(1).mode = LineMode::Pulse;
  w.setting(1).pulseMs = 60000;
  w.lines().request(1, Lines::Request::On);
  w.lines().request(3, Lines::Request::On);
  w.port.calls.clear();
  w.engine.end();
  EXPECT_EQ(w.port.calls, Calls{"ClrPortBit 888 1"});
  EXPECT_TRUE(w.lines().isOn(3));
}

}  // namespace
