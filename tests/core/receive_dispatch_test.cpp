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
  enum class Ask { Post, AtOnce, InNotification } how = Ask::Post;

  void ask() {
    switch (how) {
      case Ask::Post:
        return dispatch.post();
      case Ask::AtOnce:
        return dispatch.raiseNow();
      case Ask::InNotification:
        return dispatch.raiseInNotification();
    }
  }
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
  Rig::Ask how;
  bool nested;
  int maxDepth;
};

std::string CaseName(const Case& c) {
  const char* how[] = {"Posted", "AtOnce", "InNotification"};
  return std::string(how[static_cast<int>(c.how)]) + (c.nested ? "Nested" : "Held");
}

class ReceiveDispatchCases : public ::testing::TestWithParam<Case> {};

TEST_P(ReceiveDispatchCases, AnEventAskedForDuringAHandlerComesOnceAndOnlyNestedWhenAllowed) {
  const Case c = GetParam();
  Rig rig;
  rig.how = c.how;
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
                         ::testing::Values(Case{Rig::Ask::Post, false, 1},
                                           Case{Rig::Ask::Post, true, 2},
                                           Case{Rig::Ask::AtOnce, false, 1},
                                           Case{Rig::Ask::AtOnce, true, 2},
                                           Case{Rig::Ask::InNotification, false, 1},
                                           Case{Rig::Ask::InNotification, true, 2}),
                         [](const auto& info) { return CaseName(info.param); });

TEST(ReceiveDispatch, APostedEventFindingNothingWaitingRaisesNone) {
  Rig rig;
  rig.waiting = 1;
  rig.dispatch.post();
  rig.waiting = 0;  // taken before the event ran (a read of its own)
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.events, 0);
}

// Raised inside the device's notification, the event runs at once; what
// the handler leaves waiting is asked for again through the event loop, as
// after a posted event (never in a loop inside the notification).
TEST(ReceiveDispatch, AnEventRaisedInTheNotificationRunsAtOnceAndAsksAgainThroughTheLoop) {
  QObject context;
  int waiting = 2, events = 0;
  ReceiveDispatch dispatch(
      &context, [&] { return waiting > 0; },
      [&] {
        ++events;
        --waiting;  // takes one event's worth and leaves the rest
      });
  dispatch.raiseInNotification();
  EXPECT_EQ(events, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(events, 2);
  EXPECT_EQ(waiting, 0);
}

}  // namespace
