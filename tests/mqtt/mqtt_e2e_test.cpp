// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a user runs it with --mqtt, against a real mosquitto: a pty
// plays the receiver, --parallel sim --parallel-trace shows the port calls, a
// plain MQTT client plays the dashboard.
#include <gtest/gtest.h>
#include <signal.h>

#include <unistd.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "broker.h"
#include "channels_util.h"
#include "code_file.h"
#include "e2e_util.h"
#include "test_client.h"
#include "test_pty.h"

namespace {

using namespace irlpt::e2e;
using irlpt::test::Broker;
using irlpt::test::Pty;
using irlpt::test::TestClient;
using irlpt::test::WaitFor;

constexpr char kPrefix[] = "irlpt/test";
std::string T(const std::string& leaf) { return std::string(kPrefix) + "/" + leaf; }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// irlpt with D3 learned as "A1B2", on its own pty, with the given MQTT options.
class Program {
 public:
  explicit Program(QStringList mqttArgs, QProcessEnvironment env = Offscreen()) : child_(env) {
    folder_.writeCodeFile(irlpt::FormatCodeLine(3, "A1B2"));
    trace_ = folder_.file(QStringLiteral("trace"));
    QStringList args{"--serial",         QString::fromStdString(pty_.path()),
                     "--parallel",       "sim",
                     "--parallel-trace", trace_};
    if (!mqttArgs.isEmpty()) args << "--mqtt-topic" << kPrefix;
    EXPECT_TRUE(child_.start(folder_.exe(), args + mqttArgs));
    // the serial port is opened right after the port is cleared
    EXPECT_TRUE(WaitFor([&] { return !lines().isEmpty(); }, 10000)) << child_.err().toStdString();
    QTest::qWait(200);
  }
  QStringList lines() const { return TraceLines(trace_); }
  QString last() const {
    const QStringList l = lines();
    return l.isEmpty() ? QString() : l.back();
  }
  // One press of the D3 button, past a collection period of its own.
  void press() {
    QTest::qWait(350);
    pty_.write("A1B2");
  }
  Child& child() { return child_; }
  QStringList messages() { return Messages(child_.err()); }
  std::string err() { return child_.err().toStdString(); }

 private:
  ProgramFolder folder_;
  Pty pty_;
  QString trace_;
  Child child_;
};

QStringList Url(const Broker& b) { return {"--mqtt", QString::fromStdString(b.url())}; }

bool Online(const TestClient& c) { return c.last(T("status")) == "online"; }

// The ids irlpt's connections had, in the broker's log, oldest first.
std::vector<std::string> ClientIds(const Broker& broker) {
  const std::regex connected(" as (irlpt-[^ ]+) ");
  const std::string log = broker.log();
  std::vector<std::string> ids;
  for (std::sregex_iterator m(log.begin(), log.end(), connected), end; m != end; ++m)
    ids.push_back((*m)[1]);
  return ids;
}

class MqttProgram : public ::testing::Test {
 protected:
  struct RunningBroker : Broker {
    RunningBroker() { EXPECT_TRUE(start()); }
  };
  void SetUp() override {
    ASSERT_TRUE(broker.running());
    ASSERT_TRUE(client.connected());
    client.subscribe(T("#"));
  }
  RunningBroker broker;
  TestClient client{broker.port()};  // a dashboard on every topic of the program
};

TEST_F(MqttProgram, PressesAndCommandsSwitchThroughTheSamePathAndStatesAreRetained) {
  Program p(Url(broker));
  ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000)) << p.err();
  for (int k = 0; k < 8; ++k)
    EXPECT_TRUE(WaitFor([&] {
      return client.last(T("D" + std::to_string(k) + "/state")) == "OFF";
    })) << k;

  // a press: the line on, a retained ON for whoever subscribes later
  p.press();
  ASSERT_TRUE(WaitFor([&] { return p.last() == "SetPortBit 888 3"; }, 5000)) << p.err();
  {
    TestClient late(broker.port());
    late.subscribe(T("D3/state"));
    ASSERT_TRUE(WaitFor([&] { return late.lastMessage(T("D3/state")).has_value(); }));
    const auto m = *late.lastMessage(T("D3/state"));
    EXPECT_EQ(m.payload, "ON");
    EXPECT_TRUE(m.retained);
  }

  // ON for a line that is on: no port call, the state once more
  const qsizetype calls = p.lines().size();
  auto states = [&] {
    int n = 0;
    for (const auto& m : client.messages()) n += m.topic == T("D3/state");
    return n;
  };
  const int before = states();
  client.publish(T("D3/set"), "ON");
  ASSERT_TRUE(WaitFor([&] { return states() == before + 1; }, 5000));
  EXPECT_EQ(client.last(T("D3/state")), "ON");
  EXPECT_EQ(p.lines().size(), calls);

  // OFF: the same port call as a press
  client.publish(T("D3/set"), "OFF");
  ASSERT_TRUE(WaitFor([&] { return p.last() == "ClrPortBit 888 3"; }, 5000)) << p.err();
  EXPECT_TRUE(WaitFor([&] { return client.last(T("D3/state")) == "OFF"; }));

  // TOGGLE twice: on and back off, on another line too
  client.publish(T("D6/set"), "TOGGLE");
  ASSERT_TRUE(WaitFor([&] { return p.last() == "SetPortBit 888 6"; }, 5000));
  EXPECT_TRUE(WaitFor([&] { return client.last(T("D6/state")) == "ON"; }));
  client.publish(T("D6/set"), "TOGGLE");
  ASSERT_TRUE(WaitFor([&] { return p.last() == "ClrPortBit 888 6"; }, 5000));
  EXPECT_TRUE(WaitFor([&] { return client.last(T("D6/state")) == "OFF"; }));

  // a press after MQTT commands toggles from the state MQTT left
  p.press();
  ASSERT_TRUE(WaitFor([&] { return p.last() == "SetPortBit 888 3"; }, 5000));
  EXPECT_EQ(p.lines(), (QStringList{"PortOut 888 0", "SetPortBit 888 3", "ClrPortBit 888 3",
                                    "SetPortBit 888 6", "ClrPortBit 888 6", "SetPortBit 888 3"}));
  EXPECT_TRUE(p.messages().isEmpty()) << p.err();
}

// A pulse line (a gate) switched on by a command ends as a pulse, as when
// its code is pressed: its relay is never left held. Switched off during the
// pulse, it stays off, and the pulse does not end a second time.
TEST_F(MqttProgram, OnForAPulseLineIsAPulseThatEndsOnce) {
  ProgramFolder folder;
  Station station(folder);
  station.write(QStringLiteral("kanali.ini"), "[D3]\nmode=pulse\npulse_ms=200\n");
  ASSERT_TRUE(station.start(1, Offscreen(),
                            Url(broker) + QStringList{QStringLiteral("--mqtt-topic"), kPrefix}))
      << station.program().err().toStdString();
  ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000))
      << station.program().err().toStdString();
  const QStringList pulse{QStringLiteral("PortOut 888 0"), QStringLiteral("SetPortBit 888 3"),
                          QStringLiteral("ClrPortBit 888 3")};

  client.publish(T("D3/set"), "ON");
  EXPECT_TRUE(WaitFor([&] { return station.lines().size() >= 3; }, 5000))
      << "the pulse did not end:\n"
      << station.lines().join('\n').toStdString();
  EXPECT_EQ(station.lines(), pulse) << station.lines().join('\n').toStdString();
  EXPECT_TRUE(WaitFor([&] { return client.last(T("D3/state")) == "OFF"; }));

  client.publish(T("D3/set"), "TOGGLE");
  ASSERT_TRUE(WaitFor([&] { return station.lines().size() >= 4; }, 5000));
  client.publish(T("D3/set"), "OFF");  // within the pulse
  ASSERT_TRUE(WaitFor([&] { return station.lines().size() >= 5; }, 5000));
  QTest::qWait(600);  // past where the pulse would have ended
  EXPECT_EQ(station.lines(), pulse + pulse.mid(1)) << station.lines().join('\n').toStdString();
}

TEST_F(MqttProgram, GarbageChangesNothingAndIsReportedAtMostOncePerMinute) {
  // a retained command waiting at the broker must not switch at connect time
  client.publish(T("D1/set"), "ON", true);
  Program p(Url(broker));
  ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000)) << p.err();
  for (const auto& [topic, payload] : std::vector<std::pair<std::string, std::string>>{
           {"D2/set", "on"},
           {"D2/set", ""},
           {"D2/set", "ON "},
           {"D2/set", "1"},
           {"D2/set", std::string("ON\0", 3)},
           {"D2/set", "\xff\xfe\x80"},
           {"D2/set", std::string(65, 'O')},
           {"D2/set", "ON" + std::string(100, ' ')},
           {"D8/set", "ON"},
           {"D9/set", "TOGGLE"},
           {"D2/set/more", "ON"},
           {"D2/state", "ON"},
       })
    client.publish(T(topic), payload);
  // something valid behind them, so that they have all been handled
  client.publish(T("D0/set"), "ON");
  ASSERT_TRUE(WaitFor([&] { return p.last() == "SetPortBit 888 0"; }, 5000)) << p.err();
  EXPECT_EQ(p.lines(), (QStringList{"PortOut 888 0", "SetPortBit 888 0"}));
  const QStringList m = p.messages();
  ASSERT_EQ(m.size(), 1) << p.err();
  EXPECT_TRUE(m[0].contains("zanemarena naredba")) << m[0].toStdString();
  EXPECT_TRUE(m[0].contains(T("D1/set").c_str())) << m[0].toStdString();  // the retained one first
  EXPECT_TRUE(p.child().running());
  client.publish(T("D1/set"), "", true);  // the broker drops the retained command
}

// kB of /proc/PID/status's `key` (VmRSS, VmHWM: the peak).
long MemoryKb(qint64 pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string k;
  long v = 0;
  while (in >> k)
    if (k == key + ":" && in >> v) return v;
  return 0;
}

// A huge payload on a command topic: refused as any over-long command. While
// libmosquitto reads it, it holds the packet and its own copy of the payload
// (two payloads); irlpt adds no copy of its own, gives all back, and goes on
// switching.
TEST_F(MqttProgram, AHugePayloadIsNotCopiedAndTheProgramGoesOn) {
  Program p(Url(broker));
  ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000)) << p.err();
  const qint64 pid = p.child().process().processId();
  const long before = MemoryKb(pid, "VmHWM");
  constexpr long kPayloadKb = 48 * 1024;
  client.publish(T("D0/set"), std::string(kPayloadKb * 1024, 'O'));
  ASSERT_TRUE(WaitFor([&] { return !p.messages().isEmpty(); }, 20000)) << p.err();
  EXPECT_TRUE(p.messages()[0].contains("dulji od 64")) << p.err();
  EXPECT_LT(MemoryKb(pid, "VmHWM") - before, kPayloadKb * 5 / 2);
  EXPECT_LT(MemoryKb(pid, "VmRSS") - before, kPayloadKb / 4);
  client.publish(T("D0/set"), "ON");
  EXPECT_TRUE(WaitFor([&] { return p.last() == "SetPortBit 888 0"; }, 5000)) << p.err();
}

TEST_F(MqttProgram, KillNineLeavesARetainedOfflineAStopPublishesItItself) {
  for (bool crash : {true, false}) {
    SCOPED_TRACE(crash ? "kill -9" : "SIGTERM");
    client.clear();
    Program p(Url(broker));
    ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000)) << p.err();
    const auto pid = static_cast<pid_t>(p.child().process().processId());
    ::kill(pid, crash ? SIGKILL : SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return client.last(T("status")) == "offline"; }, 10000));
    TestClient late(broker.port());
    late.subscribe(T("status"));
    ASSERT_TRUE(WaitFor([&] { return late.lastMessage(T("status")).has_value(); }));
    EXPECT_EQ(late.lastMessage(T("status"))->payload, "offline");
    EXPECT_TRUE(late.lastMessage(T("status"))->retained);
    // the broker's log tells the last will from a goodbye
    const std::string id = ClientIds(broker).back();
    if (crash)
      EXPECT_NE(broker.log().find("Client " + id + " closed its connection"), std::string::npos)
          << broker.log();
    else
      EXPECT_NE(broker.log().find("Client " + id + " disconnected."), std::string::npos)
          << broker.log();
  }
}

// Two irlpt with one prefix on identical systems (one host name, and in a
// container one pid): each keeps its own connection, and the first says
// once that another publishes "online" on its status topic.
TEST_F(MqttProgram, TwoInstancesWithOnePrefixAndPidKeepTheirConnections) {
  if (QProcess::execute("unshare", {"-Urpf", "true"}) != 0)
    GTEST_SKIP() << "no user and pid namespaces here (unshare -Urpf)";
  ProgramFolder folder;
  Pty pty1, pty2;
  auto startIn = [&](Child& c, const Pty& pty) {
    // pid 1 in a fresh pid namespace, as in a container
    return c.start("unshare", {"-Urpf", "--kill-child=SIGTERM", folder.exe(), "--no-window",
                               "--serial", QString::fromStdString(pty.path()), "--parallel", "sim",
                               "--mqtt", QString::fromStdString(broker.url()), "--mqtt-topic",
                               kPrefix, "--mqtt-discovery", "none"});
  };
  Child first(NoDisplay()), second(NoDisplay());
  ASSERT_TRUE(startIn(first, pty1));
  ASSERT_TRUE(WaitFor([&] { return ClientIds(broker).size() == 1; }, 10000))
      << first.err().toStdString();
  ASSERT_TRUE(startIn(second, pty2));
  ASSERT_TRUE(WaitFor([&] { return !Messages(first.err()).isEmpty(); }, 10000))
      << first.err().toStdString() << broker.log();
  QTest::qWait(1500);  // a take-over would come within this
  const std::vector<std::string> ids = ClientIds(broker);
  ASSERT_EQ(ids.size(), 2u) << broker.log();
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(broker.log().find("already connected"), std::string::npos) << broker.log();
  const QStringList said = Messages(first.err());
  ASSERT_EQ(said.size(), 1) << first.err().toStdString();
  EXPECT_TRUE(said[0].contains("drugi klijent objavio je \"online\" na irlpt/test/status"))
      << said[0].toStdString();
  EXPECT_TRUE(Messages(second.err()).isEmpty()) << second.err().toStdString();
  // unshare ignores SIGTERM while it waits: the program inside is ended
  for (Child* c : {&first, &second}) {
    const std::string pid = std::to_string(c->process().processId());
    std::ifstream children("/proc/" + pid + "/task/" + pid + "/children");
    pid_t inside = 0;
    if (children >> inside) ::kill(inside, SIGTERM);
    EXPECT_TRUE(c->process().waitForFinished(5000));
  }
}

// The last will of an earlier connection on the same prefix (irlpt before a
// power cut, whose connection the broker drops only at its keep-alive, after
// the new irlpt is online) must not leave the status "offline" while irlpt runs.
TEST_F(MqttProgram, AStaleLastWillDoesNotLeaveTheStatusOffline) {
  Program p(Url(broker));
  ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000)) << p.err();
  QProcess ghost;  // the earlier connection: a client with irlpt's last will
  ghost.start("mosquitto_sub", {"-h", "127.0.0.1", "-p", QString::number(broker.port()), "-i",
                                "ghost", "-t", QString::fromStdString(T("nothing")), "--will-topic",
                                QString::fromStdString(T("status")), "--will-payload", "offline",
                                "--will-retain", "--will-qos", "1"});
  ASSERT_TRUE(ghost.waitForStarted(5000));
  ASSERT_TRUE(WaitFor([&] { return broker.log().find(" as ghost ") != std::string::npos; }, 5000))
      << broker.log();
  client.clear();
  ghost.kill();  // its connection ends without a goodbye: the broker sends the will now
  ghost.waitForFinished(5000);
  auto statuses = [&] {
    std::string s;
    for (const auto& m : client.messages())
      if (m.topic == T("status")) s += m.payload + " ";
    return s;
  };
  ASSERT_TRUE(WaitFor([&] { return statuses().starts_with("offline "); }, 5000)) << statuses();
  EXPECT_TRUE(WaitFor([&] { return statuses() == "offline online "; }, 5000))
      << statuses() << p.err();
  TestClient late(broker.port());
  late.subscribe(T("status"));
  ASSERT_TRUE(WaitFor([&] { return late.lastMessage(T("status")).has_value(); }));
  EXPECT_EQ(late.lastMessage(T("status"))->payload, "online");
  EXPECT_TRUE(p.messages().isEmpty()) << p.err();
}

// A pulse line (a gate, a garage door) switched on by a command ends as a
// pulse, as for a press: a relay is never left held.
TEST_F(MqttProgram, OnForAPulseLineIsAPulse) {
  ProgramFolder folder;
  {
    QFile ini(folder.file("kanali.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[D4]\nmode=pulse\npulse_ms=300\n");
  }
  Pty pty;
  const QString trace = folder.file("trace");
  Child child(NoDisplay());
  ASSERT_TRUE(
      child.start(folder.exe(), {"--no-window", "--serial", QString::fromStdString(pty.path()),
                                 "--parallel", "sim", "--parallel-trace", trace, "--mqtt",
                                 QString::fromStdString(broker.url()), "--mqtt-topic", kPrefix}));
  ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000)) << child.err().toStdString();
  client.publish(T("D4/set"), "ON");
  ASSERT_TRUE(WaitFor([&] { return TraceLines(trace).size() == 3; }, 5000))
      << TraceLines(trace).join('|').toStdString();
  EXPECT_EQ(TraceLines(trace),
            (QStringList{"PortOut 888 0", "SetPortBit 888 4", "ClrPortBit 888 4"}));
  EXPECT_TRUE(WaitFor([&] { return client.last(T("D4/state")) == "OFF"; }));
  EXPECT_TRUE(Messages(child.err()).isEmpty()) << child.err().toStdString();
}

// The configs Home Assistant keeps now: retained, not empty, by topic.
std::map<std::string, QJsonObject> RetainedConfigs(int port) {
  TestClient late(port);
  late.subscribe("homeassistant/#");
  QTest::qWait(200);
  std::map<std::string, QJsonObject> configs;
  for (const auto& m : late.messages())
    if (m.retained && !m.payload.empty() && m.topic.ends_with("/config"))
      configs[m.topic] = QJsonDocument::fromJson(QByteArray::fromStdString(m.payload)).object();
  return configs;
}

QJsonObject Parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

// What Home Assistant is told, key by key: a switch per line named as the
// line, a button and its state for a pulse line, the device named by
// --mqtt-name; a line whose kind changes leaves no config of its old kind
// behind, and with --mqtt-discovery none no config of this node stays.
TEST_F(MqttProgram, DiscoveryAnnouncesEachLineAsItIsAndRemovesWhatItNoLongerIs) {
  const std::string node = "irlpt_test";
  const std::string device =
      R"("device":{"identifiers":["irlpt_test"],"manufacturer":"irlpt",)"
      R"("model":"simulirani port","name":"Radionica","sw_version":")" IRLPT_VERSION R"("},)"
      R"("origin":{"name":"irlpt","sw":")" IRLPT_VERSION R"("},)";
  const std::string available =
      R"("availability_topic":"irlpt/test/status","payload_available":"online",)"
      R"("payload_not_available":"offline",)";
  // an entity's own keys, then those every config shares, then the rest
  auto expected = [&](const std::string& own, const std::string& rest) {
    return Parse(("{" + own + "," + available + device + rest + "}").c_str());
  };
  const QJsonObject lamp = expected(
      R"("name":"Lampa","unique_id":"irlpt_test_d1","object_id":"irlpt_test_d1",)"
      R"("default_entity_id":"switch.irlpt_test_d1")",
      R"("state_topic":"irlpt/test/D1/state","command_topic":"irlpt/test/D1/set","payload_on":"ON",)"
      R"("payload_off":"OFF","state_on":"ON","state_off":"OFF","qos":1,"retain":false)");
  const QJsonObject gateButton = expected(
      R"("name":"Vrata","unique_id":"irlpt_test_d3","object_id":"irlpt_test_d3",)"
      R"("default_entity_id":"button.irlpt_test_d3")",
      R"("command_topic":"irlpt/test/D3/set","payload_press":"ON","qos":1,"retain":false)");
  const QJsonObject gateState =
      expected(R"("name":"Vrata","unique_id":"irlpt_test_d3_state","object_id":"irlpt_test_d3",)"
               R"("default_entity_id":"binary_sensor.irlpt_test_d3")",
               R"("state_topic":"irlpt/test/D3/state","payload_on":"ON","payload_off":"OFF")");
  ASSERT_FALSE(lamp.isEmpty());
  ASSERT_FALSE(gateButton.isEmpty());
  ASSERT_FALSE(gateState.isEmpty());
  auto topic = [&](const char* component, int k) {
    return "homeassistant/" + std::string(component) + "/" + node + "/d" + std::to_string(k) +
           "/config";
  };
  auto json = [](const QJsonObject& o) { return QJsonDocument(o).toJson().toStdString(); };
  const QStringList named{"--mqtt-name", "Radionica"};

  ProgramFolder folder;
  Station station(folder);
  station.write("kanali.ini", "[D1]\nname=Lampa\n[D3]\nname=Vrata\n");
  ASSERT_TRUE(
      station.start(1, Offscreen(), Url(broker) + QStringList{"--mqtt-topic", kPrefix} + named));
  ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000))
      << station.program().err().toStdString();
  std::map<std::string, QJsonObject> configs = RetainedConfigs(broker.port());
  // the switches, a learn button and its result each, the health and the last code
  ASSERT_EQ(configs.size(), 8u + 16u + 3u);
  for (int k = 0; k < 8; ++k) {
    ASSERT_TRUE(configs.count(topic("switch", k))) << k;
    EXPECT_EQ(configs[topic("switch", k)]["name"].toString().toStdString(),
              k == 1   ? "Lampa"
              : k == 3 ? "Vrata"
                       : "D" + std::to_string(k));
  }
  EXPECT_EQ(configs[topic("switch", 1)], lamp) << json(configs[topic("switch", 1)]);

  // D3 becomes a gate: a button and its state, its switch gone
  station.program().stop();
  station.write("kanali.ini", "[D1]\nname=Lampa\n[D3]\nname=Vrata\nmode=pulse\n");
  client.clear();
  ASSERT_TRUE(
      station.start(1, Offscreen(), Url(broker) + QStringList{"--mqtt-topic", kPrefix} + named));
  ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000))
      << station.program().err().toStdString();
  ASSERT_TRUE(WaitFor([&] { return RetainedConfigs(broker.port()).size() == 9 + 16 + 3; }, 5000));
  configs = RetainedConfigs(broker.port());
  EXPECT_FALSE(configs.count(topic("switch", 3)));
  EXPECT_EQ(configs[topic("button", 3)], gateButton) << json(configs[topic("button", 3)]);
  EXPECT_EQ(configs[topic("binary_sensor", 3)], gateState)
      << json(configs[topic("binary_sensor", 3)]);
  EXPECT_EQ(configs[topic("switch", 1)], lamp) << json(configs[topic("switch", 1)]);
  EXPECT_TRUE(Messages(station.program().err()).isEmpty()) << station.program().err().toStdString();

  // the button pulses the gate
  client.publish(T("D3/set"), "ON");
  EXPECT_TRUE(WaitFor([&] { return station.lines().size() == 3; }, 5000))
      << station.lines().join('|').toStdString();

  // discovery off: none of this node's configs stays
  station.program().stop();
  client.clear();
  ASSERT_TRUE(station.start(
      1, Offscreen(),
      Url(broker) + QStringList{"--mqtt-topic", kPrefix, "--mqtt-discovery", "none"}));
  ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000))
      << station.program().err().toStdString();
  EXPECT_TRUE(WaitFor([&] { return RetainedConfigs(broker.port()).empty(); }, 5000));
}

// Home Assistant restarted ("online" on its status topic): the configs and
// states come again within the random delay, for a broker that lost them.
TEST_F(MqttProgram, HomeAssistantsOnlineBringsTheConfigsAndStatesAgain) {
  Program p(Url(broker));
  ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000)) << p.err();
  TestClient ha(broker.port());
  ha.subscribe("homeassistant/switch/#");
  ASSERT_TRUE(WaitFor([&] { return client.last(T("D7/state")).has_value(); }));
  ha.clear();
  client.clear();
  ha.publish("homeassistant/status", "online");
  ASSERT_TRUE(WaitFor([&] { return client.last(T("D7/state")) == "OFF"; }, 5000)) << p.err();
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(client.last(T("D" + std::to_string(k) + "/state"))) << k;
  auto configs = [&] {
    int n = 0;
    for (const auto& m : ha.messages()) n += m.topic.ends_with("/config") && !m.payload.empty();
    return n;
  };
  EXPECT_TRUE(WaitFor([&] { return configs() == 8; }, 2000)) << configs();
  EXPECT_TRUE(p.messages().isEmpty()) << p.err();
}

// Two PCs whose prefixes differ only in characters a node id cannot hold:
// two devices with eight switches each, none replacing the other's.
TEST_F(MqttProgram, PrefixesThatDifferOnlyInReplacedCharactersAreTwoDevices) {
  TestClient ha(broker.port());
  ha.subscribe("homeassistant/#");
  Program first(Url(broker) + QStringList{"--mqtt-topic", "kat1/soba"});
  Program second(Url(broker) + QStringList{"--mqtt-topic", "kat1_soba"});
  // each: 8 switches, 8 learn buttons and their results, the receiver's and
  // the outputs' health, the last code, the trigger of A1B2
  ASSERT_TRUE(WaitFor([&] { return ha.messages().size() >= 56; }, 10000))
      << first.err() << second.err();
  std::set<std::string> topics, uniqueIds, devices;
  for (const auto& m : ha.messages()) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(m.payload)).object();
    topics.insert(m.topic);
    if (o.contains("unique_id")) uniqueIds.insert(o["unique_id"].toString().toStdString());
    devices.insert(o["device"].toObject()["identifiers"].toArray()[0].toString().toStdString());
  }
  EXPECT_EQ(topics.size(), 56u);
  EXPECT_EQ(uniqueIds.size(), 54u);
  EXPECT_EQ(devices, (std::set<std::string>{"kat1_soba", "kat1_soba_5ae08153"}));
}

TEST(MqttBrokerDown, PressesToggleWhileItIsGoneAndStatesReturnWithinTheBackOff) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  Program p(Url(broker));
  {
    TestClient c(broker.port());
    c.subscribe(T("status"));
    ASSERT_TRUE(WaitFor([&] { return Online(c); }, 10000)) << p.err();
  }
  broker.stop();
  ASSERT_TRUE(WaitFor([&] { return p.messages().size() == 1; }, 5000)) << p.err();
  EXPECT_TRUE(p.messages()[0].contains("prekinuta")) << p.err();

  p.press();
  ASSERT_TRUE(WaitFor([&] { return p.last() == "SetPortBit 888 3"; }, 5000)) << p.err();
  QTest::qWait(2500);  // a few failed retries: still one message
  EXPECT_EQ(p.messages().size(), 1) << p.err();

  ASSERT_TRUE(broker.start());  // empty: persistence is off, the states are gone
  TestClient c(broker.port());
  c.subscribe(T("#"));
  // the delay grows 1, 2, 4 s: back within the next one
  ASSERT_TRUE(WaitFor([&] { return Online(c); }, 9000)) << p.err();
  ASSERT_TRUE(WaitFor([&] { return c.last(T("D7/state")).has_value(); }, 2000));
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(c.last(T("D" + std::to_string(k) + "/state")), k == 3 ? "ON" : "OFF") << k;
  EXPECT_TRUE(WaitFor([&] { return p.messages().size() >= 2; }, 2000));
  const QStringList m = p.messages();
  ASSERT_EQ(m.size(), 2) << p.err();
  EXPECT_TRUE(m[1].contains("ponovo radi")) << p.err();
}

TEST(MqttLogin, TheRightPasswordIsAcceptedAWrongOneRefusedWithOneMessage) {
  const std::string secret = "tajna-lozinka-42";
  Broker::Setup setup;
  setup.user = "irlpt";
  setup.password = secret;
  Broker broker(setup);
  ASSERT_TRUE(broker.start());
  TestClient admin(broker.port(), {"irlpt", secret, ""});
  ASSERT_TRUE(admin.connected());
  admin.subscribe(T("#"));

  QTemporaryDir dir;
  const std::string file = dir.filePath("lozinka").toStdString();
  std::ofstream(file) << secret << "\nsecond line is not the password\n";
  {
    Program p(Url(broker) + QStringList{"--mqtt-user", "irlpt", "--mqtt-password-file",
                                        QString::fromStdString(file)});
    ASSERT_TRUE(WaitFor([&] { return Online(admin); }, 10000)) << p.err();
    EXPECT_TRUE(p.messages().isEmpty()) << p.err();
    const std::string pid = std::to_string(p.child().process().processId());
    EXPECT_EQ(Slurp("/proc/" + pid + "/cmdline").find(secret), std::string::npos);
    // no core file can hold it
    EXPECT_NE(Slurp("/proc/" + pid + "/limits").find("Max core file size        0"),
              std::string::npos);
  }
  // a wrong one from the environment: refused, one message, no password shown
  QProcessEnvironment env = Offscreen();
  env.insert("IRLPT_MQTT_PASSWORD", "kriva-lozinka-17");
  Program p(Url(broker) + QStringList{"--mqtt-user", "irlpt"}, env);
  ASSERT_TRUE(WaitFor([&] { return !p.messages().isEmpty(); }, 10000)) << p.err();
  QTest::qWait(3500);  // retries after 1 s and 2 s
  const QStringList m = p.messages();
  ASSERT_EQ(m.size(), 1) << p.err();
  EXPECT_TRUE(m[0].contains("odbio je prijavu korisnika irlpt")) << p.err();
  EXPECT_FALSE(p.child().err().contains("kriva-lozinka")) << p.err();
  const std::string pid = std::to_string(p.child().process().processId());
  const std::string environ = Slurp("/proc/" + pid + "/environ");
  EXPECT_EQ(environ.find("kriva-lozinka"), std::string::npos);
  EXPECT_NE(Slurp("/proc/" + pid + "/limits").find("Max core file size        0"),
            std::string::npos);
  // the remote works all the while
  p.press();
  EXPECT_TRUE(WaitFor([&] { return p.last() == "SetPortBit 888 3"; }, 5000)) << p.err();
  EXPECT_NE(admin.last(T("status")), "online");
}

// The broker's ACL refuses irlpt's command subscriptions: the refused ones
// are named in one message, the granted one is not.
TEST(MqttAcl, RefusedSubscriptionsAreNamed) {
  Broker::Setup setup;
  setup.refusedSubscriptions = {T("+/set"), T("+/learn")};
  Broker broker(setup);
  ASSERT_TRUE(broker.start()) << broker.log();
  Program p(Url(broker));
  ASSERT_TRUE(WaitFor([&] { return !p.messages().isEmpty(); }, 10000)) << p.err();
  QTest::qWait(300);
  const QStringList m = p.messages();
  ASSERT_EQ(m.size(), 1) << p.err();
  EXPECT_TRUE(m[0].contains("odbio je pretplatu")) << p.err();
  EXPECT_TRUE(m[0].contains(T("+/set").c_str())) << p.err();
  EXPECT_TRUE(m[0].contains(T("+/learn").c_str())) << p.err();
  EXPECT_FALSE(m[0].contains(T("status").c_str())) << p.err();
}

// mosquitto's acl_file lets irlpt write but not read: its subscriptions are
// granted, and nothing is ever delivered. That is said once, naming the
// topics and what to allow; the remote works on.
TEST(MqttAcl, TopicsGrantedButWithheldAreNamed) {
  Broker::Setup setup;
  setup.acl = "topic write " + T("#") + "\n";
  Broker broker(setup);
  ASSERT_TRUE(broker.start()) << broker.log();
  Program p(Url(broker));
  ASSERT_TRUE(WaitFor([&] { return !p.messages().isEmpty(); }, 10000)) << p.err();
  const QStringList m = p.messages();
  ASSERT_EQ(m.size(), 1) << p.err();
  EXPECT_TRUE(m[0].contains("ne dobiva poruke")) << p.err();
  EXPECT_TRUE(m[0].contains(T("#").c_str())) << p.err();
  EXPECT_TRUE(m[0].contains(T("status").c_str())) << p.err();
  EXPECT_TRUE(m[0].contains("acl_file")) << p.err();
  EXPECT_TRUE(m[0].contains("bez prijave")) << p.err();
  EXPECT_TRUE(m[0].contains("topic readwrite")) << p.err();
  p.press();
  EXPECT_TRUE(WaitFor([&] { return p.last() == "SetPortBit 888 3"; }, 5000)) << p.err();
  QTest::qWait(300);
  EXPECT_EQ(p.messages().size(), 1) << p.err();
}

// A broker that refuses retained messages closes a connection whose will is
// retained before it answers: the cause is named once, irlpt works on with
// plain messages, which a client subscribed at the time sees.
TEST(MqttRetainRefused, TheCauseIsNamedAndCommandsAndStatesStillFlow) {
  Broker::Setup setup;
  setup.extra = "retain_available false\n";
  Broker broker(setup);
  ASSERT_TRUE(broker.start()) << broker.log();
  TestClient client(broker.port());
  client.subscribe(T("#"));
  Program p(Url(broker));
  ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000)) << p.err();
  ASSERT_TRUE(WaitFor([&] { return client.last(T("D7/state")) == "OFF"; }, 5000)) << p.err();
  client.publish(T("D3/set"), "ON");
  ASSERT_TRUE(WaitFor([&] { return p.last() == "SetPortBit 888 3"; }, 5000)) << p.err();
  EXPECT_TRUE(WaitFor([&] { return client.last(T("D3/state")) == "ON"; }, 5000));
  for (const auto& m : client.messages()) EXPECT_FALSE(m.retained) << m.topic;
  QTest::qWait(300);  // still connected: nothing more is said
  const QStringList m = p.messages();
  ASSERT_EQ(m.size(), 1) << p.err();
  EXPECT_TRUE(m[0].contains("ne prima zadržane (retained) poruke")) << p.err();
  EXPECT_TRUE(m[0].contains("retain_available")) << p.err();
}

TEST(MqttTls, APrivateCaConnectsAnotherCaIsReportedOnce) {
  Broker::Setup setup;
  setup.tls = true;
  Broker broker(setup);
  ASSERT_TRUE(broker.start()) << broker.log();
  TestClient client(broker.port(), {"", "", broker.caFile()});
  ASSERT_TRUE(client.connected()) << broker.log();
  client.subscribe(T("#"));
  {
    Program p(Url(broker) + QStringList{"--mqtt-ca", QString::fromStdString(broker.caFile())});
    ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000)) << p.err() << broker.log();
    client.publish(T("D4/set"), "ON");
    EXPECT_TRUE(WaitFor([&] { return p.last() == "SetPortBit 888 4"; }, 5000)) << p.err();
    EXPECT_TRUE(p.messages().isEmpty()) << p.err();
  }
  // the system's CAs do not know the test's CA
  client.clear();
  Program p(Url(broker));
  ASSERT_TRUE(WaitFor([&] { return !p.messages().isEmpty(); }, 10000)) << p.err();
  QTest::qWait(1500);
  const QStringList m = p.messages();
  ASSERT_EQ(m.size(), 1) << p.err();
  EXPECT_TRUE(m[0].contains("TLS")) << p.err();
  EXPECT_NE(client.last(T("status")), "online");
}

// mqtts:// to a port where the broker speaks plain MQTT: the message says
// so, not only that a certificate may be wrong.
TEST(MqttTls, APlainBrokerBehindMqttsIsNamedAsSuch) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  Program p({"--mqtt", QStringLiteral("mqtts://127.0.0.1:%1").arg(broker.port())});
  ASSERT_TRUE(WaitFor([&] { return !p.messages().isEmpty(); }, 10000)) << p.err();
  const QStringList m = p.messages();
  ASSERT_EQ(m.size(), 1) << p.err();
  EXPECT_TRUE(m[0].contains("ne govori TLS")) << p.err();
}

// Without --mqtt nothing of it runs: no socket at all; with it, the client's.
TEST(MqttCommandLine, WithoutMqttTheProgramOpensNoSocket) {
  auto sockets = [](const std::string& pid) {
    std::set<std::string> found;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + pid + "/fd")) {
      char target[256] = {};
      if (::readlink(fd.path().c_str(), target, sizeof target - 1) > 0 &&
          std::string_view(target).starts_with("socket:"))
        found.insert(target);
    }
    return found;
  };
  // the program's own, not those it inherits from this test
  auto own = [&](qint64 pid) {
    const std::set<std::string> mine = sockets("self");
    int n = 0;
    for (const std::string& s : sockets(std::to_string(pid))) n += !mine.count(s);
    return n;
  };
  Broker broker;
  ASSERT_TRUE(broker.start());
  TestClient client(broker.port());
  client.subscribe(T("status"));
  for (bool mqtt : {false, true}) {
    SCOPED_TRACE(mqtt ? "--mqtt" : "without --mqtt");
    Program p(mqtt ? Url(broker) : QStringList{});
    if (mqtt) {
      ASSERT_TRUE(WaitFor([&] { return Online(client); }, 10000)) << p.err();
    }
    QTest::qWait(300);
    const int n = own(p.child().process().processId());
    if (mqtt) {
      EXPECT_GT(n, 0);
    } else {
      EXPECT_EQ(n, 0);
    }
    EXPECT_TRUE(p.messages().isEmpty()) << p.err();
  }
}

TEST(MqttCommandLine, BadValuesEndTheStartWithOneLineNamingTheOption) {
  QTemporaryDir dir;
  struct Case {
    QStringList args;
    const char* option;
  };
  const Case cases[] = {
      {{"--mqtt", "http://localhost"}, "--mqtt"},
      {{"--mqtt", "mqtt://host:99999"}, "--mqtt"},
      {{"--mqtt", "mqtt://u:p@host"}, "--mqtt"},
      {{"--mqtt", "mqtt://localhost", "--mqtt-topic", "a/+/b"}, "--mqtt-topic"},
      {{"--mqtt", "mqtt://localhost", "--mqtt-topic", "a//b"}, "--mqtt-topic"},
      {{"--mqtt", "mqtt://localhost", "--mqtt-topic", "#"}, "--mqtt-topic"},
      {{"--mqtt", "mqtt://localhost", "--mqtt-discovery", "home/"}, "--mqtt-discovery"},
      {{"--mqtt", "mqtt://localhost", "--mqtt-user", "u", "--mqtt-password-file",
        dir.filePath("missing")},
       "--mqtt-password-file"},
      {{"--mqtt", "mqtts://localhost", "--mqtt-ca", dir.filePath("missing.pem")}, "--mqtt-ca"},
      {{"--mqtt", "mqtt://localhost", "--mqtt-ca", "/etc/hostname"}, "--mqtt-ca"},
      // a folder, or a file that holds no certificate: told now, not as the
      // broker's certificate failing at every connect
      {{"--mqtt", "mqtts://localhost", "--mqtt-ca", dir.path()}, "--mqtt-ca"},
      {{"--mqtt", "mqtts://localhost", "--mqtt-ca", "/etc/hostname"}, "--mqtt-ca"},
      {{"--mqtt-user", "u"}, "--mqtt-user"},
      {{"--mqtt", "mqtt://localhost", "--mqtt-name", ""}, "--mqtt-name"},
      {{"--mqtt", "mqtt://localhost", "--mqtt-name", "a\tb"}, "--mqtt-name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess p;
    p.setProcessEnvironment(Offscreen());
    p.start(QStringLiteral(IRLPT_BINARY), c.args);
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    const QString first = err.section(u'\n', 0, 0);
    EXPECT_TRUE(first.startsWith("irlpt: opcija " + QString::fromLatin1(c.option)))
        << err.toStdString();
  }
}

}  // namespace
