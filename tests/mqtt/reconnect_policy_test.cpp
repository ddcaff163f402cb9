// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT client's reconnect policy without a broker: event sequences on a
// clock the test sets, each step's delay, retain probe and notices; and the
// text of each notice.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "client_messages.h"
#include "reconnect_policy.h"

namespace irlpt::mqtt {

std::ostream& operator<<(std::ostream& out, const Notice& n) {
  static const char* const kKinds[] = {"Trouble", "Back", "BackAfterFlapping", "RetainRefused"};
  out << kKinds[n.kind];
  if (n.kind == Notice::Trouble) out << "(" << static_cast<int>(n.trouble) << ", " << n.code << ")";
  return out;
}

}  // namespace irlpt::mqtt

namespace {

using namespace irlpt::mqtt;
using Close = ReconnectPolicy::Close;

enum class Ev { Fail, Accept, Close, Refuse, Wake, Stop };

// What one step must give.
struct Expect {
  int retry = -1;  // -1: no new attempt
  bool probe = false;
  std::vector<Notice> say;
};

struct Step {
  std::int64_t at;  // ms since the start
  Ev ev;
  Trouble trouble = Trouble::None;  // Fail
  Close how = Close::Lost;          // Close (and the close after a refusal)
  int connack = 0;                  // Refuse: the broker's CONNACK code
  Expect want;
};

Notice Said(Trouble t, int code = 0) { return {Notice::Trouble, t, code}; }
const Notice kBack{Notice::Back};
const Notice kBackAfterFlapping{Notice::BackAfterFlapping};
const Notice kRetainRefused{Notice::RetainRefused};

Expect Retry(int ms, std::vector<Notice> say = {}) { return {ms, false, std::move(say)}; }
Expect Says(std::vector<Notice> say) { return {-1, false, std::move(say)}; }
const Expect kNothing{};
const Expect kProbe{0, true, {}};

Step Failed(std::int64_t at, Trouble t, Expect want) { return {at, Ev::Fail, t, {}, 0, want}; }
Step Accepted(std::int64_t at, Expect want = kNothing) { return {at, Ev::Accept, {}, {}, 0, want}; }
Step Closed(std::int64_t at, Expect want, Close how = Close::Lost) {
  return {at, Ev::Close, {}, how, 0, want};
}
// The broker answers with a refusing CONNACK and closes.
Step Refused(std::int64_t at, int connack, Expect want) {
  return {at, Ev::Refuse, {}, Close::Lost, connack, want};
}
Step Woken(std::int64_t at, Expect want = kNothing) { return {at, Ev::Wake, {}, {}, 0, want}; }
Step Stopped(std::int64_t at) { return {at, Ev::Stop, {}, {}, 0, kNothing}; }

struct Case {
  const char* name;
  bool withWill;
  std::vector<Step> steps;
};

// A broker that accepts and drops 0.2 s later, three times: lost, back, flapping.
std::vector<Step> Flapping() {
  return {Accepted(0), Closed(200, Retry(1000, {Said(Trouble::Lost)})),
          Accepted(1200, Says({kBack})), Closed(1400, Retry(2000, {Said(Trouble::Flapping)}))};
}

std::vector<Step> Then(std::vector<Step> steps, const std::vector<Step>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Policy : public ::testing::TestWithParam<Case> {};

TEST_P(Policy, GivesTheDelaysAndNoticesOfEachStep) {
  const Case& c = GetParam();
  std::int64_t now = 0;
  ReconnectPolicy policy(c.withWill, [&now] { return now; });
  bool up = false;
  for (std::size_t n = 0; n < c.steps.size(); ++n) {
    const Step& s = c.steps[n];
    SCOPED_TRACE("step " + std::to_string(n) + " at " + std::to_string(s.at) + " ms");
    ASSERT_GE(s.at, now);
    now = s.at;
    // every event but a close of a working connection, a wake and the end
    // belongs to an attempt, as the client starts one before it connects
    if (s.ev != Ev::Wake && s.ev != Ev::Stop && !(s.ev == Ev::Close && policy.connected()))
      policy.connecting();
    ReconnectPolicy::Next next;
    switch (s.ev) {
      case Ev::Fail:
        next = policy.failed(s.trouble);
        break;
      case Ev::Accept:
        next = policy.accepted();
        break;
      case Ev::Close:
        next = policy.closed(s.how);
        break;
      case Ev::Refuse:
        policy.refused(s.connack);
        next = policy.closed(s.how);
        break;
      case Ev::Wake:
        next = policy.timePassed();
        break;
      case Ev::Stop:
        policy.stop();
        break;
    }
    EXPECT_EQ(next.retryInMs, s.want.retry);
    EXPECT_EQ(next.probeRetain, s.want.probe);
    EXPECT_EQ(next.notices, s.want.say);
    if (s.ev == Ev::Accept || s.ev == Ev::Close || s.ev == Ev::Refuse) up = s.ev == Ev::Accept;
    EXPECT_EQ(policy.connected(), up);
    // the attempt a probe asks for goes without a retained will
    if (next.probeRetain) {
      EXPECT_FALSE(policy.willRetained());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Policy,
    ::testing::Values(
        Case{"nothing listens: 1 s doubling to 30 s, said once",
             true,
             {Failed(0, Trouble::Unreachable, Retry(1000, {Said(Trouble::Unreachable)})),
              Failed(1000, Trouble::Unreachable, Retry(2000)),
              Failed(3000, Trouble::Unreachable, Retry(4000)),
              Failed(7000, Trouble::Unreachable, Retry(8000)),
              Failed(15000, Trouble::Unreachable, Retry(16000)),
              Failed(31000, Trouble::Unreachable, Retry(30000)),
              Failed(61000, Trouble::Unreachable, Retry(30000))}},
        Case{"each new kind of trouble is said once",
             true,
             {Failed(0, Trouble::UnknownHost, Retry(1000, {Said(Trouble::UnknownHost)})),
              Failed(1000, Trouble::UnknownHost, Retry(2000)),
              Failed(3000, Trouble::Unreachable, Retry(4000, {Said(Trouble::Unreachable)})),
              Failed(7000, Trouble::Unreachable, Retry(8000))}},
        Case{"taken and dropped at once: lost, back, then the flapping said once", true,
             Then(Flapping(), {Accepted(3400), Closed(3600, Retry(4000)), Accepted(7600),
                               Closed(7800, Retry(8000))})},
        Case{"a connection that lasts 30 s ends the flapping and starts the delay again", true,
             Then(Flapping(), {Accepted(3400), Woken(33400, Says({kBackAfterFlapping})),
                               Closed(40000, Retry(1000, {Said(Trouble::Lost)})),
                               Accepted(41000, Says({kBack})),
                               // one short connection after a working one is a broker's restart
                               Closed(41100, Retry(2000, {Said(Trouble::Lost)}))})},
        Case{"a timer that fires before the 30 s is no lasting connection",
             true,
             {Accepted(0), Closed(200, Retry(1000, {Said(Trouble::Lost)})),
              Accepted(1200, Says({kBack})), Woken(31000),
              Closed(31100, Retry(2000, {Said(Trouble::Flapping)}))}},
        Case{"lost, then the attempts fail: one message, and one when it is back",
             true,
             {Accepted(0), Woken(30000), Closed(35000, Retry(1000, {Said(Trouble::Lost)})),
              Failed(36000, Trouble::Unreachable, Retry(2000)),
              Failed(38000, Trouble::Unreachable, Retry(4000)), Accepted(42000, Says({kBack}))}},
        Case{"a broker that refuses a retained will: tried at once without, said once",
             true,
             {Closed(0, kProbe), Accepted(0, Says({kRetainRefused})), Woken(30000),
              Closed(60000, Retry(1000, {Said(Trouble::Lost)})),
              // known now: a close before the answer is no reason to probe
              Closed(61000, Retry(2000)), Accepted(63000, Says({kBack}))}},
        Case{"closed unanswered with and without a retained will: unreachable",
             true,
             {Closed(0, kProbe), Closed(0, Retry(1000, {Said(Trouble::Unreachable)})),
              Closed(1000, kProbe), Closed(1000, Retry(2000))}},
        Case{"without a will there is nothing to probe",
             false,
             {Closed(0, Retry(1000, {Said(Trouble::Unreachable)})), Closed(1000, Retry(2000))}},
        Case{"a TLS handshake that fails is no retained will",
             true,
             {Closed(0, Retry(1000, {Said(Trouble::Tls)}), Close::Tls),
              Closed(1000, Retry(2000), Close::Tls)}},
        Case{"refused by the broker: its CONNACK code said once, no probe",
             true,
             {Refused(0, 5, Retry(1000, {Said(Trouble::Refused, 5)})),
              Refused(1000, 5, Retry(2000)), Refused(3000, 2, Retry(4000))}},
        Case{"after the end a close says nothing and nothing is tried",
             true,
             {Accepted(0), Stopped(100), Closed(200, kNothing),
              Failed(300, Trouble::Unreachable, Says({Said(Trouble::Unreachable)}))}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(PolicyClock, AWorkingConnectionIsDueForItsCheckAfterThirtySeconds) {
  std::int64_t now = 5000;
  ReconnectPolicy policy(true, [&now] { return now; });
  EXPECT_EQ(policy.wakeInMs(), -1);
  policy.connecting();
  policy.accepted();
  EXPECT_EQ(policy.wakeInMs(), ReconnectPolicy::kStableMs);
  now += 29000;
  EXPECT_EQ(policy.wakeInMs(), 1000);
  EXPECT_TRUE(policy.timePassed().notices.empty());
  EXPECT_EQ(policy.wakeInMs(), 1000) << "an early wake keeps the check due";
  now += 1000;
  EXPECT_EQ(policy.wakeInMs(), 0);
  policy.timePassed();
  EXPECT_EQ(policy.wakeInMs(), -1);
}

// Each notice names the broker and says what to do; the refusals by their
// CONNACK code (libmosquitto's CONNACK_* values).
TEST(ClientMessages, EachNoticeHasItsText) {
  const BrokerNames names{"broker.lan:1883", "broker.lan", "", "irlpt-kuhinja", false};
  BrokerNames withUser = names;
  withUser.user = "ana";
  BrokerNames tls = names;
  tls.tls = true;
  struct TextCase {
    Notice notice;
    const BrokerNames& names;
    const char* says;
  } cases[] = {
      {Said(Trouble::UnknownHost), names, "nije pronađen"},
      {Said(Trouble::Unreachable), names, "nije dostupan"},
      {Said(Trouble::Unreachable), tls, "ne govori TLS"},
      {Said(Trouble::Lost), names, "je prekinuta"},
      {Said(Trouble::Flapping), names, "ubrzo prekida"},
      {Said(Trouble::Tls), tls, "TLS veza"},
      {Said(Trouble::Refused, 1), names, "ne podržava MQTT 3.1.1"},
      {Said(Trouble::Refused, 2), names, "irlpt-kuhinja"},
      {Said(Trouble::Refused, 3), names, "trenutačno ne prima"},
      {Said(Trouble::Refused, 4), names, "bez prijave"},
      {Said(Trouble::Refused, 5), names, "bez prijave"},
      {Said(Trouble::Refused, 5), withUser, "prijavu korisnika ana"},
      {kBack, names, "ponovo radi"},
      {kBackAfterFlapping, names, "bez prekida 30 s"},
      {kRetainRefused, names, "retain_available"},
  };
  for (const TextCase& c : cases) {
    const QString text = NoticeText(c.notice, c.names);
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says)));
    EXPECT_TRUE(text.contains(c.notice.trouble == Trouble::UnknownHost ? QString("broker.lan")
                                                                       : c.names.broker));
    // a trouble says that the remote works on and the program tries again
    EXPECT_EQ(text.contains("spaja ponovo (razmak do 30 s)"), c.notice.kind == Notice::Trouble);
  }
  const QString refused = SubscriptionsRefused(names, {"irlpt/+/set", "irlpt/status"});
  EXPECT_TRUE(refused.contains("irlpt/+/set, irlpt/status")) << refused.toStdString();
  EXPECT_TRUE(refused.contains("bez prijave")) << refused.toStdString();
}

}  // namespace
