// SPDX-License-Identifier: GPL-3.0-or-later
// Reception and toggling: the engine on QCoreApplication.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <tuple>
#include <variant>

#include "engine_rig.h"
#include "ms_comm.h"
#include "test_pty.h"

using namespace irlpt;
using irlpt::test::FakeReceiver;
using irlpt::test::Pty;
using irlpt::test::RecordingPort;
using irlpt::test::WaitFor;

namespace {

using Calls = std::vector<std::string>;

// Started, the timer's ticks left to the test, the start-up's port call
// forgotten.
struct Rig : irlpt::test::EngineRig {
  explicit Rig(Receiver& c) : EngineRig(c) {
    start();
    port.calls.clear();
  }
};

// One step of a scenario.
struct Rx {
  std::string bytes;
};               // characters arrive, one receive event
struct Tick {};  // the 300 ms timer
struct Event {
  int kind;
};  // an event with nothing new to read
using Step = std::variant<Rx, Tick, Event>;

struct Scenario {
  const char* name;
  std::vector<std::pair<int, std::string>> codes;  // channels not named keep "abcdefg"
  std::vector<Step> steps;
  Calls expected;
  std::size_t chunk = 0;  // bytes per read (0: all waiting)
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class ReceptionRules : public ::testing::TestWithParam<Scenario> {};

TEST_P(ReceptionRules, TogglesExactlyTheseLines) {
  const Scenario& s = GetParam();
  FakeReceiver comm;
  comm.chunk = s.chunk;
  Rig rig(comm);
  for (auto& [k, code] : s.codes) rig.table().codes[k] = code;
  for (const Step& step : s.steps) {
    if (auto* rx = std::get_if<Rx>(&step))
      comm.receive(rx->bytes);
    else if (std::holds_alternative<Tick>(step))
      rig.tick();
    else
      comm.raise(std::get<Event>(step).kind);
  }
  EXPECT_EQ(rig.port.calls, s.expected);
  // the table mirrors the lines
  std::array<int, kChannels> on{};
  for (const std::string& c : s.expected) {
    int k = c.back() - '0';
    on[k] = c.rfind("SetPortBit", 0) == 0;
  }
  for (int k = 0; k < kChannels; ++k) EXPECT_EQ(rig.table().outputOn[k], on[k]) << k;
}

const std::string kNulFF("\0\xff", 2);

INSTANTIATE_TEST_SUITE_P(
    Rules, ReceptionRules,
    ::testing::Values(
        Scenario{"press_on_then_off",
                 {{3, "A1B2"}},
                 {Rx{"A1B2"}, Tick{}, Rx{"A1B2"}},
                 {"SetPortBit 888 3", "ClrPortBit 888 3"}},
        Scenario{"code_split_over_events_matches_when_complete",
                 {{3, "A1B2"}},
                 {Rx{"A"}, Rx{"1B"}, Rx{"2"}},
                 {"SetPortBit 888 3"}},
        Scenario{"repeat_in_same_period_is_appended_and_misses",
                 {{3, "A1B2"}},
                 {Rx{"A1B2"}, Rx{"A1B2"}, Rx{"A1B2"}},
                 {"SetPortBit 888 3"}},
        Scenario{"read_with_more_than_the_code_toggles_nothing", {{3, "A1B2"}}, {Rx{"A1B2A"}}, {}},
        Scenario{"code_split_by_a_tick_is_missed", {{3, "A1B2"}}, {Rx{"A1"}, Tick{}, Rx{"B2"}}, {}},
        Scenario{"further_event_while_text_equals_code_toggles_again",
                 {{3, "A1B2"}},
                 {Rx{"A1B2"}, Event{1001}},
                 {"SetPortBit 888 3", "ClrPortBit 888 3"}},
        Scenario{"empty_code_toggles_on_an_event_with_nothing",
                 {{5, ""}},
                 {Event{3}},
                 {"SetPortBit 888 5"}},
        Scenario{"placeholder_is_an_ordinary_code",
                 {{3, "A1B2"}},
                 {Rx{"abcdefg"}},
                 {"SetPortBit 888 0", "SetPortBit 888 1", "SetPortBit 888 2", "SetPortBit 888 4",
                  "SetPortBit 888 5", "SetPortBit 888 6", "SetPortBit 888 7"}},
        Scenario{"two_channels_one_code_both_toggle",
                 {{0, "x"}, {1, "XY"}, {2, "x"}, {3, "x"}, {4, "x"}, {5, "x"}, {6, "XY"}, {7, "x"}},
                 {Rx{"XY"}},
                 {"SetPortBit 888 1", "SetPortBit 888 6"}},
        Scenario{"case_matters", {{2, "ab"}}, {Rx{"AB"}, Tick{}, Rx{"aB"}}, {}},
        Scenario{"any_byte_value", {{0, kNulFF}}, {Rx{kNulFF}}, {"SetPortBit 888 0"}},
        Scenario{
            "reads_until_nothing_waits", {{3, "A1B2"}}, {Rx{"A1B2"}}, {"SetPortBit 888 3"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A further event that comes while pending events run after a toggle waits
// until the handler has returned: the pass toggles every matching channel,
// then the further event's pass (the text still equals the code) toggles
// them all back.
TEST(ReceptionNested, FurtherEventDuringThePassWaitsUntilThePassEnds) {
  FakeReceiver comm;
  Rig rig(comm);
  for (int k : {1, 4, 6}) rig.table().codes[k] = "K";
  bool once = false;
  rig.port.onCall = [&](const std::string&) {
    if (once) return;
    once = true;
    QMetaObject::invokeMethod(
        &comm, [&] { comm.raise(1001); }, Qt::QueuedConnection);
  };
  comm.receive("K");
  EXPECT_EQ(rig.port.calls, (Calls{"SetPortBit 888 1", "SetPortBit 888 4", "SetPortBit 888 6",
                                   "ClrPortBit 888 1", "ClrPortBit 888 4", "ClrPortBit 888 6"}));
  for (int k : {1, 4, 6}) EXPECT_EQ(rig.table().outputOn[k], 0) << k;
  EXPECT_EQ(comm.event(), 1001);
}

TEST(ReceptionNested, TickDuringThePassEmptiesTheCollectorOnly) {
  FakeReceiver comm;
  Rig rig(comm);
  for (int k : {1, 4}) rig.table().codes[k] = "K";
  bool once = false;
  rig.port.onCall = [&](const std::string&) {
    if (once) return;
    once = true;
    QMetaObject::invokeMethod(
        &rig.engine, [&] { rig.tick(); }, Qt::QueuedConnection);
  };
  comm.receive("K");
  EXPECT_EQ(rig.port.calls, (Calls{"SetPortBit 888 1", "SetPortBit 888 4"}));
  EXPECT_TRUE(rig.reception().collector().text().empty());
  EXPECT_EQ(rig.reception().received(), "K");
}

TEST(ReceptionCollector, KeepsABoundedTextThatStillNeverMatchesFalsely) {
  FakeReceiver comm;
  Rig rig(comm);
  const std::string longest(TextCollector::kLimit, 'L');
  rig.table().codes[0] = longest;
  rig.table().codes[1] = longest + "L";  // too long to be received
  comm.receive(longest);
  EXPECT_EQ(rig.port.calls, Calls{"SetPortBit 888 0"});
  for (int n = 0; n < 50; ++n) comm.receive(std::string(10000, 'L'));
  EXPECT_EQ(rig.reception().collector().text().size(), TextCollector::kLimit + 1);
  EXPECT_EQ(rig.port.calls, Calls{"SetPortBit 888 0"});
}

// Through a pseudo-terminal and the real serial control.
class PtyReception : public ::testing::Test {
 protected:
  Pty pty;
  MSComm comm{QString::fromStdString(pty.path())};
  Rig rig{comm};
};

// A byte that arrives while the matcher is inside a port call: the pass
// over the code it started with goes on over all eight channels; the byte is
// handled once the handler has returned, with the collector holding both.
enum class InPortCall { Held, EventsRun };  // blocked in the call / the call runs events
void PrintTo(InPortCall c, std::ostream* os) { *os << (c == InPortCall::Held ? "held" : "events"); }

class PtyReceptionDuringAPass : public PtyReception,
                                public ::testing::WithParamInterface<InPortCall> {};

TEST_P(PtyReceptionDuringAPass, ThePassFinishesThenTheLaterByteIsMatched) {
  for (int k : {2, 5, 6}) rig.table().codes[k] = "C";
  rig.table().codes[3] = "CD";
  bool once = false;
  rig.port.onCall = [&](const std::string& call) {
    if (once || call != "SetPortBit 888 2") return;
    once = true;
    pty.write("D");
    if (GetParam() == InPortCall::Held)
      QThread::msleep(50);
    else
      QTest::qWait(50);
  };
  pty.write("C");
  ASSERT_TRUE(WaitFor([&] {  // the later byte's match
    return std::count(rig.port.calls.begin(), rig.port.calls.end(), "SetPortBit 888 3") == 1;
  }));
  QTest::qWait(50);  // nothing further comes
  EXPECT_EQ(rig.port.calls, (Calls{"SetPortBit 888 2", "SetPortBit 888 5", "SetPortBit 888 6",
                                   "SetPortBit 888 3"}));
  for (int k : {2, 3, 5, 6}) EXPECT_EQ(rig.table().outputOn[k], 1) << k;
  EXPECT_EQ(rig.reception().collector().text(), "CD");
}

INSTANTIATE_TEST_SUITE_P(Arrival, PtyReceptionDuringAPass,
                         ::testing::Values(InPortCall::Held, InPortCall::EventsRun),
                         [](const auto& info) {
                           return info.param == InPortCall::Held ? "held_in_the_call"
                                                                 : "events_run_in_the_call";
                         });

TEST_F(PtyReception, PressesToggleAndATickSplitsACode) {
  rig.table().codes[3] = "A1B2";
  pty.write("A1B2");
  ASSERT_TRUE(WaitFor([&] { return rig.port.calls.size() == 1; }));
  rig.tick();
  pty.write("A1");
  ASSERT_TRUE(WaitFor([&] { return rig.reception().collector().text() == "A1"; }));
  rig.tick();
  pty.write("B2");
  ASSERT_TRUE(WaitFor([&] { return rig.reception().collector().text() == "B2"; }));
  rig.tick();
  pty.write("A1B2");
  ASSERT_TRUE(WaitFor([&] { return rig.port.calls.size() == 2; }));
  EXPECT_EQ(rig.port.calls, (Calls{"SetPortBit 888 3", "ClrPortBit 888 3"}));
}

TEST_F(PtyReception, NothingIsReceivedWhileThePortIsClosedButTheTimerRuns) {
  rig.table().codes[3] = "A1B2";
  rig.reception().collectTimer().start();
  comm.close();
  pty.write("A1B2");
  QTest::qWait(100);
  EXPECT_TRUE(rig.port.calls.empty());
  EXPECT_TRUE(rig.reception().collectTimer().isActive());
}

TEST_F(PtyReception, AFloodLeavesTheWindowResponsiveAndPressesWorkAfter) {
  rig.table().codes[5] = "P5";
  rig.reception().collectTimer().start();
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::mt19937 rng(7);
    std::string chunk(4096, '\0');
    for (int n = 0; n < 256; ++n) {  // 1 MiB of bytes no code holds
      for (char& c : chunk) c = static_cast<char>(0x80 | (rng() & 0x7f));
      pty.write(chunk);
    }
    done = true;
  });
  QElapsedTimer beat;
  beat.start();
  qint64 worstGap = 0;
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout,
                   [&] { worstGap = std::max(worstGap, beat.restart()); });
  heartbeat.start(5);
  std::size_t maxText = 0;
  int maxWaiting = 0;
  while (!done) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    maxText = std::max(maxText, rig.reception().collector().text().size());
    maxWaiting = std::max(maxWaiting, comm.waiting());
  }
  writer.join();
  heartbeat.stop();
  EXPECT_LT(worstGap, 250) << "the event loop stalled during the flood";
  EXPECT_LE(maxText, TextCollector::kLimit + 1);
  EXPECT_LE(maxWaiting, 2 * MSComm::kInBufferSize);
  EXPECT_TRUE(rig.port.calls.empty());

  QTest::qWait(350);  // one tick empties what the flood left
  ASSERT_TRUE(WaitFor([&] { return comm.waiting() == 0; }));
  rig.reception().collectTimer().stop();
  rig.tick();
  pty.write("P5");
  ASSERT_TRUE(WaitFor([&] { return !rig.port.calls.empty(); }));
  EXPECT_EQ(rig.port.calls, Calls{"SetPortBit 888 5"});
}

}  // namespace

namespace {

// Who learns claims the receiver: its port (the capture window) or what it
// reads (a learn on request); one claim at a time, a port claim ends a codes
// claim, and what a codes claim takes switches nothing.
TEST(ReceptionClaims, OneAtATimeAndWhatTheyTake) {
  FakeReceiver comm;
  Rig rig(comm);
  rig.table().codes[2] = "K2";
  Reception& r = rig.reception();
  std::vector<Code> taken;
  int portTaken = 0, portGivenBack = 0;
  QObject::connect(&r, &Reception::portTaken, [&] { ++portTaken; });
  QObject::connect(&r, &Reception::portGivenBack, [&] { ++portGivenBack; });

  ASSERT_TRUE(r.claimCodes([&](const Code& bytes) { taken.push_back(bytes); }));
  EXPECT_FALSE(r.claimCodes([](const Code&) {})) << "a second codes claim";
  comm.receive("K");
  comm.receive("2");
  EXPECT_EQ(taken, (std::vector<Code>{"K", "2"}));
  EXPECT_TRUE(rig.port.calls.empty()) << "a claimed code switched a line";

  ASSERT_TRUE(r.claimPort());  // ends the codes claim
  EXPECT_EQ(portTaken, 1);
  EXPECT_FALSE(r.codesClaimed());
  EXPECT_FALSE(comm.isOpen());
  EXPECT_FALSE(r.claimPort()) << "a second port claim";
  EXPECT_FALSE(r.claimCodes([](const Code&) {})) << "a codes claim while the port is held";

  r.releasePort();
  EXPECT_EQ(portGivenBack, 1);
  EXPECT_TRUE(comm.isOpen());
  EXPECT_TRUE(r.collector().text().empty()) << "the collector is emptied at the hand-back";
  comm.receive("K2");
  EXPECT_EQ(rig.port.calls, Calls{"SetPortBit 888 2"});
  EXPECT_EQ(taken.size(), 2u);
  EXPECT_EQ(comm.openCalls, (std::vector<bool>{true, false, true}));
}

// What the matcher compared, once per pass: the collector's text so far for
// a code that arrives in pieces, each whole key from lircd, nothing while a
// learner holds the codes or for a text past the collector's limit. The one
// signal of each code received (codeReceived) tells those too, as compared,
// and also what was not compared.
TEST(ReceptionTells, EachPassTellsItsTextAndTheLinesItMatched) {
  using Told = std::vector<std::pair<Code, QList<int>>>;
  using Received = std::vector<std::tuple<Code, QList<int>, bool>>;
  struct Case {
    const char* name;
    bool wholeKeys;
    std::function<void(FakeReceiver&, Rig&)> act;
    Told told;
    Received notCompared = {};  // what codeReceived tells besides `told`
  };
  const Case cases[] = {
      {"pieces",
       false,
       [](FakeReceiver& c, Rig&) {
         c.receive("A");
         c.receive("1B");
         c.receive("2");
       },
       {{"A", {}}, {"A1B", {}}, {"A1B2", {3, 6}}}},
      {"a_tick_between",
       false,
       [](FakeReceiver& c, Rig& r) {
         c.receive("A1");
         r.tick();
         c.receive("B2");
       },
       {{"A1", {}}, {"B2", {}}}},
      {"lircd_keys_each_whole",
       true,
       [](FakeReceiver& c, Rig&) {
         c.receiveKeys({"A1B2", "KEY_1 tv"});
       },
       {{"A1B2", {3, 6}}, {"KEY_1 tv", {}}}},
      {"while_learning",
       false,
       [](FakeReceiver& c, Rig& r) {
         ASSERT_TRUE(r.reception().claimCodes([](const Code&) {}));
         c.receive("A1B2");
       },
       {},
       {{"A1B2", {}, false}}},
      {"past_the_limit",
       false,
       [](FakeReceiver& c, Rig&) { c.receive(std::string(TextCollector::kLimit + 1, 'x')); },
       {},
       {{std::string(TextCollector::kLimit + 1, 'x'), {}, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeReceiver comm;
    comm.wholeKeys = c.wholeKeys;
    Rig rig(comm);
    rig.table().codes[3] = "A1B2";
    rig.table().codes[6] = "A1B2";
    Told told;
    QObject::connect(
        &rig.reception(), &Reception::compared,
        [&](const Code& text, const QList<int>& lines) { told.emplace_back(text, lines); });
    Received received;
    QObject::connect(&rig.reception(), &Reception::codeReceived,
                     [&](const Code& text, const QList<int>& lines, bool compared) {
                       received.emplace_back(text, lines, compared);
                     });
    c.act(comm, rig);
    EXPECT_EQ(told, c.told);
    Received expected = c.notCompared;
    for (const auto& [text, lines] : c.told) expected.emplace_back(text, lines, true);
    EXPECT_EQ(received, expected);
  }
}

}  // namespace
