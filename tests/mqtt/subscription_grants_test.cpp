// SPDX-License-Identifier: GPL-3.0-or-later
// The broker's answers to the subscriptions, without a broker: refusals are
// said once all answers of a connection are in, each pattern once a run.
#include <gtest/gtest.h>

#include "subscription_grants.h"

namespace {

using irlpt::mqtt::SubscriptionGrants;

TEST(SubscriptionGrants, RefusalsAreSaidTogetherOnceEveryAnswerIsIn) {
  SubscriptionGrants g;
  g.connecting();
  g.requested(1, "irlpt/+/set");
  g.requested(2, "irlpt/+/learn");
  g.requested(3, "irlpt/status");
  EXPECT_TRUE(g.awaited());
  EXPECT_EQ(g.answered(2, true), QStringList{}) << "two answers still to come";
  EXPECT_EQ(g.answered(9, true), QStringList{}) << "an answer to no request of ours";
  EXPECT_EQ(g.answered(1, false), QStringList{});
  EXPECT_EQ(g.answered(3, true), (QStringList{"irlpt/+/learn", "irlpt/status"}));
  EXPECT_FALSE(g.awaited());
  EXPECT_TRUE(g.refused("irlpt/status"));
  EXPECT_FALSE(g.refused("irlpt/+/set"));

  // the next connection: the same refusals are not said again, a new one is
  g.connecting();
  g.requested(1, "irlpt/+/learn");
  g.requested(2, "irlpt/+/set");
  EXPECT_EQ(g.answered(1, true), QStringList{});
  EXPECT_EQ(g.answered(2, true), QStringList{"irlpt/+/set"});

  // a connection lost before its answers: what it waited for is forgotten
  g.connecting();
  g.requested(1, "homeassistant/status");
  g.connecting();
  EXPECT_FALSE(g.awaited());
  g.requested(1, "irlpt/status");
  EXPECT_EQ(g.answered(1, false), QStringList{});
}

}  // namespace
