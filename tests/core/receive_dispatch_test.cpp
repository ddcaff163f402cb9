// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive_dispatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

using namespace irlpt;

namespace {

// A handler that, the first time, asks for another event (as bytes
// arriving in a nested event loop do) and runs the event loop.
struct Rig {
  QObject context;
  int waiting = 0;  // events' worth of input still waiting
  int events = 0, depth = 0, maxDepth = 0;
  ReceiveDispatch dispatch{&context, [this] { return waiting > 0; }, [this] { handle(); }};
  bool atOnce = false;

  void ask() { atOnce ? dispatch.raiseNow() : dispatch.post(); }
  void handle() {
    ++events;
    maxDepth = std::max(maxDepth, ++depth);
    --waiting;
    if (events == 1) {
      ++waiting;
      ask();
      QCoreApplication::processEvents();
    }
    --depth;
  }
};

struct Case {
  bool atOnce, nested;
  int maxDepth;
};

class ReceiveDispatchCases : public ::testing::TestWithParam<Case> {};

TEST_P(ReceiveDispatchCases, AnEventAskedForDuringAHandlerComesOnceAndOnlyNestedWhenAllowed) {
  const Case c = GetParam();
  Rig rig;
  rig.atOnce = c.atOnce;
  rig.dispatch.setNestedEvents(c.nested);
  rig.waiting = 1;
  rig.ask();
  rig.ask();  // asked twice before it runs: one event
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(rig.events, 2);
  EXPECT_EQ(rig.maxDepth, c.maxDepth);
  EXPECT_EQ(rig.waiting, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReceiveDispatchCases,
                         ::testing::Values(Case{false, false, 1}, Case{false, true, 2},
                                           Case{true, false, 1}, Case{true, true, 2}),
                         [](const auto& info) {
                           return std::string(info.param.atOnce ? "AtOnce" : "Posted") +
                                  (info.param.nested ? "Nested" : "Held");
                         });

TEST(ReceiveDispatch, APostedEventFindingNothingWaitingRaisesNone) {
  Rig rig;
  rig.waiting = 1;
  rig.dispatch.post();
  rig.waiting = 0;  // taken before the event ran (a read of its own)
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.events, 0);
}

}  // namespace
