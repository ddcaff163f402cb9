// SPDX-License-Identifier: GPL-3.0-or-later
// Learning a code over MQTT, through the real binary with --no-window (no
// display at all), against a real mosquitto: a pty or a real lircd plays the
// receiver, --parallel sim --parallel-trace shows the port calls, a plain
// MQTT client asks and listens.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "broker.h"
#include "code_file.h"
#include "e2e_util.h"
#include "test_client.h"
#include "test_lircd.h"
#include "test_pty.h"

namespace {

using namespace irlpt::e2e;
using irlpt::test::Broker;
using irlpt::test::Lircd;
using irlpt::test::Pty;
using irlpt::test::TestClient;
using irlpt::test::WaitFor;

constexpr char kPrefix[] = "irlpt/uci";
std::string T(const std::string& leaf) { return std::string(kPrefix) + "/" + leaf; }

std::string Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

QJsonObject Json(const std::string& payload) {
  QJsonParseError e;
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(payload), &e).object();
  EXPECT_EQ(e.error, QJsonParseError::NoError) << payload;
  return o;
}

// A broker, a dashboard on every topic of the program, and irlpt --no-window
// with D3 learned as "A1B2", on a pty (or on lircd once `lirc` is started).
class MqttLearn : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(broker.start());
    client = std::make_unique<TestClient>(broker.port());
    ASSERT_TRUE(client->connected());
    client->subscribe(T("#"));
    folder.writeCodeFile(irlpt::FormatCodeLine(3, "A1B2"));
  }
  // `receiver`: the options naming it.
  void start(const QStringList& receiver) {
    trace = folder.file(QStringLiteral("trace"));
    QStringList args = receiver;
    args << "--no-window"
         << "--parallel"
         << "sim"
         << "--parallel-trace" << trace << "--mqtt" << QString::fromStdString(broker.url())
         << "--mqtt-topic" << kPrefix << "--mqtt-discovery"
         << "none";
    ASSERT_TRUE(program.start(folder.exe(), args));
    ASSERT_TRUE(WaitFor([&] { return client->last(T("status")) == "online"; }, 10000))
        << program.err().toStdString();
  }
  void startOnPty() { start({"--serial", QString::fromStdString(pty.path())}); }
  void startOnLircd(Lircd& lircd) {
    ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
    start({"--lirc", lircd.socket()});
    ASSERT_TRUE(WaitFor([&] { return lircd.clients() == 1; }, 10000)) << lircd.log().toStdString();
  }
  QString last() const {
    const QStringList l = TraceLines(trace);
    return l.isEmpty() ? QString() : l.back();
  }
  // Publishes, then switches D0 by MQTT behind it: once that is in the
  // trace, the program has handled what was published before.
  void publishAndSettle(const std::string& leaf, const std::string& payload, bool retain = false) {
    const QString d0 = last() == "SetPortBit 888 0" ? "ClrPortBit 888 0" : "SetPortBit 888 0";
    client->publish(T(leaf), payload, retain);
    client->publish(T("D0/set"), "TOGGLE");
    ASSERT_TRUE(WaitFor([&] { return last() == d0; }, 5000)) << program.err().toStdString();
  }
  // A press on the pty, past a collection period of its own.
  void press(const std::string& code) {
    QTest::qWait(350);
    pty.write(code);
  }
  int learnedMessages() const {
    int n = 0;
    for (const auto& m : client->messages()) n += m.topic.ends_with("/learned");
    return n;
  }
  // The one message that says line k waits for a code.
  void expectArmedMessageOnly(int k) {
    const QStringList said = Messages(program.err());
    ASSERT_EQ(said.size(), 1) << program.err().toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("zatraženo je učenje koda za D%1").arg(k)))
        << said[0].toStdString();
  }

  // lircd started again: the program connects by itself and line 5 learns
  // the next key.
  void learnsOnceLircdIsBack(Lircd& lircd) {
    ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
    ASSERT_TRUE(WaitFor([&] { return lircd.clients() == 1; }, 15000))
        << program.err().toStdString();
    publishAndSettle("D5/learn", "1");
    ASSERT_TRUE(lircd.simulate("KEY_3"));
    ASSERT_TRUE(
        WaitFor([&] { return Json(*client->last(T("D5/learned")))["learned"] == true; }, 5000))
        << program.err().toStdString();
  }

  // Line k's learn ended as `reason`, well before the 60 s limit, and
  // learned nothing.
  void expectEndedAs(int k, const char* reason) {
    const std::string topic = T("D" + std::to_string(k) + "/learned");
    ASSERT_TRUE(WaitFor([&] { return client->last(topic).has_value(); }, 5000))
        << program.err().toStdString();
    const QJsonObject o = Json(*client->last(topic));
    EXPECT_EQ(o["learned"], false);
    EXPECT_EQ(o["reason"], reason);
    EXPECT_EQ(o["event_type"], reason);
    EXPECT_FALSE(o["message"].toString().isEmpty());
    EXPECT_EQ(learnedMessages(), 1);
    EXPECT_EQ(Bytes(folder.codeFile()), irlpt::FormatCodeLine(3, "A1B2"));
  }

  Broker broker;
  std::unique_ptr<TestClient> client;
  ProgramFolder folder;
  Pty pty;
  QString trace;
  Child program{NoDisplay()};
};

TEST_F(MqttLearn, TheNextCodeBecomesTheLinesCodeIsStoredAndSwitchesIt) {
  startOnPty();
  publishAndSettle("D2/learn", "1");
  // bytes JSON must escape, one above 127
  const std::string code = "Z\"9\\\x1b\xe9";
  press(code);
  ASSERT_TRUE(WaitFor([&] { return client->last(T("D2/learned")).has_value(); }, 5000))
      << program.err().toStdString();
  const irlpt::test::Received m = *client->lastMessage(T("D2/learned"));
  EXPECT_FALSE(m.retained);
  const QJsonObject o = Json(m.payload);
  EXPECT_EQ(o["learned"], true);
  EXPECT_EQ(o["stored"], true);
  EXPECT_EQ(o["code"].toString(), QString::fromLatin1(code.data(), qsizetype(code.size())));
  EXPECT_EQ(o["encoding"], "latin-1");  // 0xe9 alone is no UTF-8
  EXPECT_EQ(Bytes(folder.codeFile()),
            irlpt::FormatCodeLine(2, code) + irlpt::FormatCodeLine(3, "A1B2"));
  // learning switched nothing; now the code switches D2, A1B2 still D3
  EXPECT_EQ(TraceLines(trace), (QStringList{"PortOut 888 0", "SetPortBit 888 0"}));
  press(code);
  ASSERT_TRUE(WaitFor([&] { return last() == "SetPortBit 888 2"; }, 5000))
      << program.err().toStdString();
  EXPECT_TRUE(WaitFor([&] { return client->last(T("D2/state")) == "ON"; }));
  press("A1B2");
  ASSERT_TRUE(WaitFor([&] { return last() == "SetPortBit 888 3"; }, 5000));
  EXPECT_EQ(learnedMessages(), 1);
  expectArmedMessageOnly(2);
}

// A code that is UTF-8 text (a key name such as lircd's) comes back as that
// text, not as its bytes one per character.
TEST_F(MqttLearn, ACodeThatIsUtf8TextComesBackAsThatText) {
  startOnPty();
  publishAndSettle("D6/learn", "1");
  press("KEY_\xc4\x8d daljinski");
  ASSERT_TRUE(WaitFor([&] { return client->last(T("D6/learned")).has_value(); }, 5000))
      << program.err().toStdString();
  const QJsonObject o = Json(*client->last(T("D6/learned")));
  EXPECT_EQ(o["code"].toString(), QStringLiteral("KEY_č daljinski"));
  EXPECT_EQ(o["encoding"], "utf-8");
  EXPECT_EQ(Bytes(folder.codeFile()),
            irlpt::FormatCodeLine(3, "A1B2") + irlpt::FormatCodeLine(6, "KEY_\xc4\x8d daljinski"));
}

// A learn waiting at the broker would arm learning at every start; clearing
// it as the message says (an empty retained message, which the broker passes
// on as an empty one) must not arm one either, or the next press of any
// button would become D4's code.
TEST_F(MqttLearn, ARetainedLearnAtConnectAndItsClearingChangeNothing) {
  client->publish(T("D4/learn"), "1", true);
  startOnPty();
  ASSERT_TRUE(WaitFor([&] { return !Messages(program.err()).isEmpty(); }, 5000));
  publishAndSettle("D4/learn", "", true);
  press("A1B2");  // switches as always: nothing waits for a code
  ASSERT_TRUE(WaitFor([&] { return last() == "SetPortBit 888 3"; }, 5000))
      << program.err().toStdString();
  const QStringList said = Messages(program.err());
  ASSERT_EQ(said.size(), 1) << program.err().toStdString();
  EXPECT_TRUE(said[0].contains(T("D4/learn").c_str())) << said[0].toStdString();
  EXPECT_TRUE(said[0].contains("retained")) << said[0].toStdString();
  EXPECT_EQ(learnedMessages(), 0);
  EXPECT_EQ(Bytes(folder.codeFile()), irlpt::FormatCodeLine(3, "A1B2"));
}

TEST_F(MqttLearn, D8AndLongPayloadsAreIgnoredAndReportedOnce) {
  startOnPty();
  client->publish(T("D8/learn"), "");
  client->publish(T("D9/learn"), "1");
  client->publish(T("D2/learn"), std::string(65, 'x'));
  client->publish(T("D2/learn/x"), "");
  publishAndSettle("D2/learned", "{}");
  // (the trace file can be ahead of the stderr pipe)
  ASSERT_TRUE(WaitFor([&] { return !Messages(program.err()).isEmpty(); }, 5000));
  press("A1B2");  // not learning (a D2 learn would take this press): it switches
  ASSERT_TRUE(WaitFor([&] { return last() == "SetPortBit 888 3"; }, 5000));
  const QStringList said = Messages(program.err());
  ASSERT_EQ(said.size(), 1) << program.err().toStdString();
  EXPECT_TRUE(said[0].contains("zanemarena naredba")) << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(T("D8/learn").c_str())) << said[0].toStdString();
  EXPECT_EQ(learnedMessages(), 1) << "only the test's own D2/learned";
  EXPECT_EQ(Bytes(folder.codeFile()), irlpt::FormatCodeLine(3, "A1B2"));
}

// lircd frames the keys: the key "<button> <remote>" is the code, whole.
TEST_F(MqttLearn, ALircKeyIsOneWholeCode) {
  if (!Lircd::installed()) GTEST_SKIP() << "lircd is not installed (scripts/install-deps)";
  Lircd lircd;
  startOnLircd(lircd);
  publishAndSettle("D5/learn", "gumb");  // any short payload
  ASSERT_TRUE(lircd.simulate("KEY_3"));
  ASSERT_TRUE(WaitFor([&] { return client->last(T("D5/learned")).has_value(); }, 5000))
      << program.err().toStdString();
  const QJsonObject o = Json(*client->last(T("D5/learned")));
  EXPECT_EQ(o["code"], "KEY_3 testremote");
  EXPECT_EQ(o["stored"], true);
  EXPECT_EQ(Bytes(folder.codeFile()),
            irlpt::FormatCodeLine(3, "A1B2") + irlpt::FormatCodeLine(5, "KEY_3 testremote"));
  ASSERT_TRUE(lircd.simulate("KEY_3"));
  ASSERT_TRUE(WaitFor([&] { return last() == "SetPortBit 888 5"; }, 5000))
      << program.err().toStdString();
  expectArmedMessageOnly(5);
}

// With lircd away the receiver waits for it: a learn there would wait for
// nothing until its time limit, so it is refused at once, as with a closed
// receiver; once lircd is back a learn works again.
TEST_F(MqttLearn, ALearnWhileLircdIsAwayIsRefusedAtOnce) {
  if (!Lircd::installed()) GTEST_SKIP() << "lircd is not installed (scripts/install-deps)";
  Lircd lircd;
  startOnLircd(lircd);
  lircd.stop();
  ASSERT_TRUE(WaitFor([&] { return !Messages(program.err()).isEmpty(); }, 10000))
      << program.err().toStdString();
  client->publish(T("D5/learn"), "1");
  ASSERT_TRUE(WaitFor([&] { return client->last(T("D5/learned")).has_value(); }, 5000))
      << program.err().toStdString();
  EXPECT_EQ(Json(*client->last(T("D5/learned")))["reason"], "receiver_closed");

  learnsOnceLircdIsBack(lircd);
  EXPECT_EQ(Bytes(folder.codeFile()),
            irlpt::FormatCodeLine(3, "A1B2") + irlpt::FormatCodeLine(5, "KEY_3 testremote"));
}

// A receiver lost while a learn waits ends the learn at once, as
// receiver_closed: a pty hung up (the device vanished) ...
TEST_F(MqttLearn, APtyHangUpEndsAWaitingLearnAtOnce) {
  startOnPty();
  publishAndSettle("D2/learn", "1");
  pty.closeMaster();
  expectEndedAs(2, "receiver_closed");
  // the device's message, then the learn's (stderr can be behind the broker)
  ASSERT_TRUE(WaitFor([&] { return Messages(program.err()).size() == 3; }))
      << program.err().toStdString();
  const QStringList said = Messages(program.err());
  EXPECT_TRUE(said[1].contains(QString::fromStdString(pty.path()))) << said[1].toStdString();
  EXPECT_TRUE(said[2].contains(QStringLiteral("prestao primati"))) << said[2].toStdString();
}

// ... or lircd stopped; once lircd is back a learn works again.
TEST_F(MqttLearn, LircdStoppedEndsAWaitingLearnAtOnce) {
  if (!Lircd::installed()) GTEST_SKIP() << "lircd is not installed (scripts/install-deps)";
  Lircd lircd;
  startOnLircd(lircd);
  publishAndSettle("D5/learn", "1");
  lircd.stop();
  expectEndedAs(5, "receiver_closed");
  // (stderr can be behind the broker)
  EXPECT_TRUE(WaitFor([&] {
    return Messages(program.err()).filter(QStringLiteral("prestao primati")).size() == 1;
  })) << program.err().toStdString();

  learnsOnceLircdIsBack(lircd);
}

// CANCEL on D<k>/learn ends the learn waiting for line k (whoever asked),
// answered on D<k>/learned as any end; for a line nothing waits for it is
// said and nothing is published.
TEST_F(MqttLearn, CancelEndsTheWaitingLearn) {
  startOnPty();
  publishAndSettle("D2/learn", "1");
  publishAndSettle("D4/learn", "CANCEL");  // D2 waits, not D4
  EXPECT_EQ(learnedMessages(), 0);
  client->publish(T("D2/learn"), "CANCEL");
  expectEndedAs(2, "cancelled");
  press("A1B2");  // reception switches again
  ASSERT_TRUE(WaitFor([&] { return last() == "SetPortBit 888 3"; }, 5000))
      << program.err().toStdString();
  const QStringList said = Messages(program.err());
  ASSERT_EQ(said.size(), 3) << program.err().toStdString();
  EXPECT_TRUE(said[1].contains(QStringLiteral("D4/learn CANCEL"))) << said[1].toStdString();
  EXPECT_TRUE(said[1].contains(QStringLiteral("nema se što prekinuti"))) << said[1].toStdString();
  EXPECT_TRUE(said[2].contains(QStringLiteral("D2 prekinuto"))) << said[2].toStdString();
}

}  // namespace
