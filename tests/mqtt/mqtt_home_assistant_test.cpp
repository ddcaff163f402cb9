// SPDX-License-Identifier: GPL-3.0-or-later
// Learning from Home Assistant and the remote's keys as its triggers, through
// the real binary (--no-window) against a real mosquitto: a pty plays the
// receiver, a plain MQTT client plays Home Assistant (the discovery configs
// it keeps, the button it presses) and an automation (<prefix>/received).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <map>

#include "broker.h"
#include "channels_util.h"
#include "code_file.h"
#include "e2e_util.h"
#include "free_port.h"
#include "learner.h"
#include "mqtt_topics.h"
#include "test_client.h"
#include "test_lircd.h"
#include "test_pty.h"

namespace {

using namespace irlpt::e2e;
using irlpt::test::Broker;
using irlpt::test::Lircd;
using irlpt::test::TestClient;
using irlpt::test::WaitFor;

constexpr char kPrefix[] = "irlpt/ha";
std::string T(const std::string& leaf) { return std::string(kPrefix) + "/" + leaf; }

QJsonObject Json(const std::string& payload) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}
std::string Text(const QJsonObject& o) {
  return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// The topic of a key's trigger: the code's hash names it, whatever its bytes.
std::string KeyTopic(const std::string& code) {
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(code), QCryptographicHash::Sha256);
  return "homeassistant/device_automation/irlpt_ha/key_" + hash.toHex().left(12).toStdString() +
         "/config";
}

// What the device and the origin look like in every config of this node.
const std::string kDevice =
    R"("device":{"identifiers":["irlpt_ha"],"manufacturer":"irlpt","model":"simulirani port",)"
    R"("name":"Radionica","sw_version":")" IRLPT_VERSION R"("},)"
    R"("origin":{"name":"irlpt","sw":")" IRLPT_VERSION R"("})";
const std::string kAvailable =
    R"("availability_topic":"irlpt/ha/status","payload_available":"online",)"
    R"("payload_not_available":"offline",)";

const std::string kLastCodeConfig = "homeassistant/sensor/irlpt_ha/last_code/config";

// A broker, Home Assistant on every topic, and irlpt --no-window with D3
// learned as "A1B2" and the given kanali.ini.
class HomeAssistant : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(broker.start());
    ha = std::make_unique<TestClient>(broker.port());
    ASSERT_TRUE(ha->connected());
    ha->subscribe("#");
    folder.writeCodeFile(irlpt::FormatCodeLine(3, "A1B2"));
  }
  void start(const std::string& kanali, const QStringList& more = {}) {
    station.write("kanali.ini", kanali);
    ha->clear();
    ASSERT_TRUE(
        station.start(1, NoDisplay(),
                      QStringList{"--no-window", "--mqtt", QString::fromStdString(broker.url()),
                                  "--mqtt-topic", kPrefix, "--mqtt-name", "Radionica"} +
                          more))
        << station.program().err().toStdString();
    ASSERT_TRUE(WaitFor([&] { return ha->last(T("status")) == "online"; }, 10000))
        << station.program().err().toStdString();
    // "online" goes before the configs: the one of the lines and the health
    // entities that goes last (only the keys' triggers follow it)
    ASSERT_TRUE(WaitFor([&] { return ha->last(kLastCodeConfig).has_value(); }, 5000));
  }
  // The configs the broker keeps for a newcomer: retained, not empty.
  std::map<std::string, QJsonObject> retained() const {
    TestClient late(broker.port());
    late.subscribe("homeassistant/#");
    QTest::qWait(200);
    std::map<std::string, QJsonObject> configs;
    for (const auto& m : late.messages())
      if (m.retained && !m.payload.empty()) configs[m.topic] = Json(m.payload);
    return configs;
  }
  std::vector<QJsonObject> receivedMessages() const {
    std::vector<QJsonObject> r;
    for (const auto& m : ha->messages())
      if (m.topic == T("received")) {
        EXPECT_FALSE(m.retained);
        r.push_back(Json(m.payload));
      }
    return r;
  }
  // What a newcomer gets retained on `topic`; nothing: none.
  std::optional<std::string> retainedOn(const std::string& topic) const {
    TestClient late(broker.port());
    late.subscribe(topic);
    QTest::qWait(200);
    for (const auto& m : late.messages())
      if (m.retained && m.topic == topic) return m.payload;
    return std::nullopt;
  }
  // A press on its own: past a collection period, and the receive handled.
  void press(const std::string& code) {
    const std::size_t before = receivedMessages().size();
    QTest::qWait(350);
    station.pty().write(code);
    ASSERT_TRUE(WaitFor([&] { return receivedMessages().size() > before; }, 5000))
        << station.program().err().toStdString();
  }

  Broker broker;
  std::unique_ptr<TestClient> ha;
  ProgramFolder folder;
  Station station{folder};
};

// The program's own names speak its language; ids, topics and payloads
// stay as they are.
TEST_F(HomeAssistant, TheOwnNamesInEnglish) {
  start("[D2]\nname=Lampa\n", {"--language", "en"});
  std::map<std::string, QJsonObject> configs = retained();
  const QJsonObject button = configs["homeassistant/button/irlpt_ha/d2_learn/config"];
  EXPECT_EQ(button["name"], "Learn code Lampa") << Text(button);
  EXPECT_EQ(button["command_topic"], "irlpt/ha/D2/learn");
  EXPECT_EQ(button["payload_press"], "learn");
  EXPECT_EQ(configs["homeassistant/event/irlpt_ha/d2_learned/config"]["name"],
            "Learned code Lampa");
  EXPECT_EQ(configs["homeassistant/button/irlpt_ha/d5_learn/config"]["name"], "Learn code D5");
  EXPECT_EQ(configs["homeassistant/switch/irlpt_ha/d2/config"]["name"], "Lampa");
  EXPECT_EQ(configs["homeassistant/binary_sensor/irlpt_ha/receiver/config"]["name"], "Receiver");
  EXPECT_EQ(configs["homeassistant/binary_sensor/irlpt_ha/outputs/config"]["name"], "Outputs");
  EXPECT_EQ(configs["homeassistant/sensor/irlpt_ha/last_code/config"]["name"],
            "Last code received");
  EXPECT_EQ(button["device"].toObject()["model"], "simulated port");
}

TEST_F(HomeAssistant, TheLearnButtonArmsALearnAndTheResultIsAnEvent) {
  start("[D2]\nname=Lampa\n");
  const std::map<std::string, QJsonObject> configs = retained();
  const std::string learnTopic = "homeassistant/button/irlpt_ha/d2_learn/config";
  const std::string resultTopic = "homeassistant/event/irlpt_ha/d2_learned/config";
  ASSERT_TRUE(configs.count(learnTopic) && configs.count(resultTopic)) << configs.size();
  const QJsonObject button = configs.at(learnTopic);
  EXPECT_EQ(
      button,
      Json(R"({"name":"Nauči kod Lampa","unique_id":"irlpt_ha_d2_learn",)"
           R"("object_id":"irlpt_ha_d2_learn","default_entity_id":"button.irlpt_ha_d2_learn",)" +
           kAvailable +
           R"("command_topic":"irlpt/ha/D2/learn","payload_press":"learn",)"
           R"("entity_category":"config","qos":1,"retain":false,)" +
           kDevice + "}"))
      << Text(button);
  EXPECT_EQ(
      configs.at(resultTopic),
      Json(
          R"({"name":"Naučeni kod Lampa","unique_id":"irlpt_ha_d2_learned",)"
          R"("object_id":"irlpt_ha_d2_learned","default_entity_id":"event.irlpt_ha_d2_learned",)" +
          kAvailable +
          R"("state_topic":"irlpt/ha/D2/learned","entity_category":"diagnostic",)"
          R"("event_types":["learned","timeout","replaced","flood","receiver_closed","cancelled"],)" +
          kDevice + "}"))
      << Text(configs.at(resultTopic));
  // the line without a name
  EXPECT_EQ(retained()["homeassistant/button/irlpt_ha/d5_learn/config"]["name"], "Nauči kod D5");

  // Home Assistant's press: the button's payload on its command topic
  ha->publish(button["command_topic"].toString().toStdString(),
              button["payload_press"].toString().toStdString());
  ASSERT_TRUE(WaitFor([&] { return !Messages(station.program().err()).isEmpty(); }, 5000));
  EXPECT_TRUE(Messages(station.program().err())[0].contains("zatraženo je učenje koda za D2"))
      << station.program().err().toStdString();
  QTest::qWait(350);
  station.pty().write("Q9");
  ASSERT_TRUE(WaitFor([&] { return ha->last(T("D2/learned")).has_value(); }, 5000))
      << station.program().err().toStdString();
  // what the event entity takes: its type among event_types, the rest its attributes
  const QJsonObject event = Json(*ha->last(T("D2/learned")));
  EXPECT_EQ(event["event_type"], "learned") << Text(event);
  EXPECT_TRUE(configs.at(resultTopic)["event_types"].toArray().contains(event["event_type"]));
  EXPECT_EQ(event["code"], "Q9");
  EXPECT_EQ(event["stored"], true);
  EXPECT_EQ(station.lines(), QStringList{"PortOut 888 0"});  // the learn switched nothing
  // the new code is a key of the remote now
  EXPECT_TRUE(WaitFor([&] { return retained().count(KeyTopic("Q9")) == 1; }, 5000));
}

// With the web page on, every config names the address another machine
// opens it by: --http-public-url here. A page on a loopback address has none
// (Home Assistant's "Visit" would open the viewer's own machine).
TEST_F(HomeAssistant, TheDeviceAndOriginNameThePageOnlyAsOtherMachinesReachIt) {
  const QString port = QString::number(irlpt::test::FreePort());
  struct Case {
    QStringList args;
    std::string url;  // empty: none
  };
  for (const Case& c :
       {Case{{"--http", "127.0.0.1:" + port}, ""},
        Case{{"--http", "127.0.0.1:" + port, "--http-public-url", "https://irlpt.kuca.lan/"},
             "https://irlpt.kuca.lan/"}}) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    start("", c.args);
    const std::map<std::string, QJsonObject> configs = retained();
    ASSERT_EQ(configs.size(), 8u + 16u + 3u + 1u) << station.program().err().toStdString();
    for (const auto& [topic, config] : configs) {
      SCOPED_TRACE(topic);
      const QJsonObject device = config["device"].toObject(), origin = config["origin"].toObject();
      EXPECT_EQ(device.contains("configuration_url"), !c.url.empty());
      EXPECT_EQ(origin.contains("url"), !c.url.empty());
      EXPECT_EQ(device["configuration_url"].toString().toStdString(), c.url);
      EXPECT_EQ(origin["url"].toString().toStdString(), c.url);
    }
  }
}

// Every failure the learner names is one of the event entity's types.
TEST(HomeAssistantEvents, EveryFailureIsAnEventType) {
  using F = irlpt::Learner::Failure;
  for (F why : {F::TimedOut, F::Replaced, F::Flood, F::ReceiverClosed})
    EXPECT_TRUE(irlpt::mqtt::LearnEventTypes().contains(irlpt::Learner::FailureName(why)))
        << irlpt::Learner::FailureName(why).toStdString();
}

TEST_F(HomeAssistant, EveryCodeReceivedIsPublishedWithTheLinesItMatched) {
  start("[D1]\ncodes=K1\n[D5]\noff_codes=K1\n");
  struct Case {
    std::string code;
    std::string text, encoding;
    QJsonArray lines;
  };
  const Case cases[] = {
      {"ZZ", "ZZ", "utf-8", {}},  // a key no line knows
      {"A1B2", "A1B2", "utf-8", {3}},
      {"K1", "K1", "utf-8", {1, 5}},  // one line's extra code, another's off code
      {"\x1b\xe9", "\x1b\xc3\xa9", "latin-1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    press(c.code);
    const QJsonObject r = receivedMessages().back();
    EXPECT_EQ(r, (QJsonObject{{"code", QString::fromStdString(c.text)},
                              {"encoding", QString::fromStdString(c.encoding)},
                              {"lines", c.lines}}))
        << Text(r);
  }
  EXPECT_EQ(receivedMessages().size(), std::size(cases));
  EXPECT_EQ(station.lines(),
            (QStringList{"PortOut 888 0", "SetPortBit 888 3", "SetPortBit 888 1"}));
}

// The learned codes and those of kanali.ini are the device's triggers; one no
// longer there (a line learned anew, kanali.ini changed) loses its trigger,
// in the run and at the next start.
TEST_F(HomeAssistant, KnownCodesAreTriggersAndCodesGoneLoseThem) {
  start("[D1]\ncodes=K1,\\x1bK7\n[D5]\noff_codes=K0\n");
  std::map<std::string, QJsonObject> configs = retained();
  struct Key {
    std::string code, payload, subtype;
  };
  for (const Key& k : {Key{"A1B2", "A1B2", "A1B2"}, Key{"K1", "K1", "K1"},
                       Key{"\x1bK7", "\x1bK7", "\\x1bK7"}, Key{"K0", "K0", "K0"}}) {
    SCOPED_TRACE(k.subtype);
    ASSERT_TRUE(configs.count(KeyTopic(k.code))) << configs.size();
    QJsonObject expected =
        Json(R"({"automation_type":"trigger","topic":"irlpt/ha/received",)"
             R"("type":"button_short_press","value_template":"{{ value_json.code }}","qos":1,)" +
             kDevice + "}");
    ASSERT_FALSE(expected.isEmpty());
    expected["payload"] = QString::fromStdString(k.payload);
    expected["subtype"] = QString::fromStdString(k.subtype);
    EXPECT_EQ(configs[KeyTopic(k.code)], expected) << Text(configs[KeyTopic(k.code)]);
  }
  int triggers = 0;
  for (const auto& [topic, config] : configs)
    triggers += topic.find("/device_automation/") != std::string::npos;
  EXPECT_EQ(triggers, 4);
  // a key pressed but known to nobody is not announced
  press("ZZ");
  EXPECT_FALSE(retained().count(KeyTopic("ZZ")));

  // D3 learned anew: A1B2 is no key any more
  ha->publish(T("D3/learn"), "1");
  ASSERT_TRUE(WaitFor([&] { return !Messages(station.program().err()).isEmpty(); }, 5000));
  QTest::qWait(350);
  station.pty().write("Q9");
  ASSERT_TRUE(WaitFor([&] { return ha->last(T("D3/learned")).has_value(); }, 5000));
  EXPECT_TRUE(WaitFor([&] { return !retained().count(KeyTopic("A1B2")); }, 5000));
  EXPECT_TRUE(retained().count(KeyTopic("Q9")));

  // the next start without K0 in kanali.ini: its trigger goes
  station.program().stop();
  start("[D1]\ncodes=K1,\\x1bK7\n");
  EXPECT_TRUE(WaitFor([&] { return !retained().count(KeyTopic("K0")); }, 5000));
  configs = retained();
  for (const char* code : {"Q9", "K1", "\x1bK7"})
    EXPECT_TRUE(configs.count(KeyTopic(code))) << code;
  EXPECT_FALSE(configs.count(KeyTopic("A1B2")));
}

// The devices' health: a diagnostic "problem" sensor each for the receiver,
// the outputs and (with --lirc) lircd, on the retained <prefix>/health that
// follows the engine (lircd stopped: disconnected, the receiver lost); a run
// without --lirc removes lircd's config as any config no longer announced.
TEST_F(HomeAssistant, TheDevicesHealthIsRetainedAndLircdsSensorGoesWithLircd) {
  if (!Lircd::installed()) GTEST_SKIP() << "lircd is not installed (scripts/install-deps)";
  Lircd lircd;
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  station.setReceiver({"--lirc", lircd.socket()});
  start("");
  ASSERT_TRUE(WaitFor([&] { return lircd.clients() == 1; }, 10000)) << lircd.log().toStdString();
  const std::string health = T("health");
  ASSERT_TRUE(WaitFor([&] { return ha->last(health).has_value(); }, 5000));
  EXPECT_EQ(Json(*retainedOn(health)),
            Json(R"({"lircd":"connected","outputs":"working","receiver":"receiving"})"));
  std::map<std::string, QJsonObject> configs = retained();
  const std::string sensor = "homeassistant/binary_sensor/irlpt_ha/%1/config";
  for (const char* object : {"receiver", "outputs", "lircd"}) {
    SCOPED_TRACE(object);
    const QJsonObject c = configs[QString::fromStdString(sensor).arg(object).toStdString()];
    EXPECT_EQ(c["state_topic"], QString::fromStdString(health)) << Text(c);
    EXPECT_EQ(c["device_class"], "problem");
    EXPECT_EQ(c["entity_category"], "diagnostic");
  }
  EXPECT_EQ(configs["homeassistant/sensor/irlpt_ha/last_code/config"]["state_topic"],
            QString::fromStdString(T("received")));

  lircd.stop();
  EXPECT_TRUE(WaitFor(
      [&] {
        return Json(ha->last(health).value_or("")) ==
               Json(R"({"lircd":"disconnected","outputs":"working","receiver":"lost"})");
      },
      5000))
      << ha->last(health).value_or("") << station.program().err().toStdString();
  EXPECT_EQ(Json(*retainedOn(health))["lircd"], "disconnected");

  // the next run on the pty: no lircd, and its sensor gone
  station.program().stop();
  station.setReceiver({});
  start("");
  EXPECT_TRUE(WaitFor(
      [&] { return !retained().count("homeassistant/binary_sensor/irlpt_ha/lircd/config"); },
      5000));
  EXPECT_TRUE(retained().count("homeassistant/binary_sensor/irlpt_ha/receiver/config"));
  EXPECT_EQ(Json(*retainedOn(health)), Json(R"({"outputs":"working","receiver":"receiving"})"));
}

// kanali.ini's [names]: a named code's trigger has the name as its subtype
// (its payload stays the code, which <prefix>/received brings), a code named
// and held by no line is a key too, and received says the name. A reload
// that renames a key announces its trigger again.
TEST_F(HomeAssistant, NamedKeysAreTriggersByTheirNamesAndReceivedSaysTheName) {
  start("[D1]\ncodes=K1\n[names]\nK1=Play ▶\nZZ=Samo za automatizacije\n");
  struct Key {
    std::string code, subtype;
  };
  std::map<std::string, QJsonObject> configs = retained();
  for (const Key& k :
       {Key{"K1", "Play ▶"}, Key{"ZZ", "Samo za automatizacije"}, Key{"A1B2", "A1B2"}}) {
    SCOPED_TRACE(k.code);
    ASSERT_TRUE(configs.count(KeyTopic(k.code)));
    const QJsonObject trigger = configs[KeyTopic(k.code)];
    EXPECT_EQ(trigger["subtype"], QString::fromStdString(k.subtype));
    EXPECT_EQ(trigger["payload"], QString::fromStdString(k.code));
  }
  press("K1");
  EXPECT_EQ(receivedMessages().back(),
            Json(R"({"code":"K1","encoding":"utf-8","lines":[1],"name":"Play ▶"})"));
  press("A1B2");
  EXPECT_EQ(receivedMessages().back(), Json(R"({"code":"A1B2","encoding":"utf-8","lines":[3]})"));

  station.write("kanali.ini", "[D1]\ncodes=K1\n[names]\nK1=Pauza\n");
  ::kill(static_cast<pid_t>(station.program().process().processId()), SIGHUP);
  EXPECT_TRUE(WaitFor([&] { return retained()[KeyTopic("K1")]["subtype"] == "Pauza"; }, 5000))
      << station.program().err().toStdString();
  EXPECT_FALSE(retained().count(KeyTopic("ZZ")));  // no line holds it, no name names it
  EXPECT_TRUE(station.program().err().contains("promijenjeno: [names]"))
      << station.program().err().toStdString();
}

// The device's model names what the lines drive, from the command line
// (the devices need not be there: a board or chip missing is said, the
// program runs on, and the outputs' health is "failed").
TEST_F(HomeAssistant, TheModelNamesWhatTheLinesDrive) {
  struct Case {
    QStringList outputs;
    const char* model;
  };
  for (const Case& c :
       {Case{{"--relay-board", "/nonexistent/ttyUSB9:4"}, "relejna pločica s 4 releja"},
        Case{{"--relay-board", "/nonexistent/ttyUSB9:1"}, "relejna pločica s jednim relejem"},
        Case{{"--relay-board", "hid:ZZZZZ"}, "USB HID relejna pločica"},
        Case{{"--gpio", "gpiochip9:17,27"}, "GPIO čip gpiochip9"}}) {
    SCOPED_TRACE(c.model);
    ha->clear();
    irlpt::test::Pty pty;
    Child program(NoDisplay());
    ASSERT_TRUE(program.start(
        folder.exe(),
        QStringList{"--no-window", "--serial", QString::fromStdString(pty.path()), "--mqtt",
                    QString::fromStdString(broker.url()), "--mqtt-topic", kPrefix} +
            c.outputs));
    const std::string outputs = "homeassistant/binary_sensor/irlpt_ha/outputs/config";
    ASSERT_TRUE(WaitFor([&] { return ha->last(outputs).has_value(); }, 5000));
    EXPECT_EQ(Json(*ha->last(outputs))["device"].toObject()["model"], QString::fromUtf8(c.model));
    // none of them is there: the outputs' health says so
    EXPECT_TRUE(WaitFor(
        [&] { return Json(ha->last(T("health")).value_or("{}"))["outputs"] == "failed"; }, 5000))
        << ha->last(T("health")).value_or("") << program.err().toStdString();
    program.stop();
  }
}

// With long presses asked for in kanali.ini, every known code has long-press
// and long-release triggers beside its short one (which stays as it was); a
// serial button held past hold_ms is one short press on <prefix>/received,
// then its long press and release on <prefix>/received/long.
TEST_F(HomeAssistant, LongPressesAreTriggersAndTheirOwnMessages) {
  start("[general]\nhold_ms=600\n[D1]\nhold_codes=K1\n");
  const std::map<std::string, QJsonObject> configs = retained();
  for (const std::string code : {"A1B2", "K1"}) {
    SCOPED_TRACE(code);
    const std::string shortTopic = KeyTopic(code);
    ASSERT_TRUE(configs.count(shortTopic));
    EXPECT_EQ(configs.at(shortTopic)["topic"], "irlpt/ha/received");
    EXPECT_EQ(configs.at(shortTopic)["value_template"], "{{ value_json.code }}");
    const std::string base = shortTopic.substr(0, shortTopic.size() - std::strlen("/config"));
    for (const auto& [press, type] :
         {std::pair{"long", "button_long_press"}, {"long_release", "button_long_release"}}) {
      const std::string topic = base + "_" + press + "/config";
      ASSERT_TRUE(configs.count(topic)) << topic;
      const QJsonObject& c = configs.at(topic);
      EXPECT_EQ(c["type"], type);
      EXPECT_EQ(c["topic"], "irlpt/ha/received/long");
      EXPECT_EQ(c["payload"], QString::fromStdString(code));
      EXPECT_EQ(
          c["value_template"],
          QStringLiteral("{{ value_json.code if value_json.press == '%1' else '' }}").arg(press));
    }
  }
  // The button held: its burst every 100 ms for well past hold_ms.
  for (int n = 0; n < 15; ++n) {
    station.pty().write("K1");
    QTest::qWait(100);
  }
  ASSERT_TRUE(WaitFor(
      [&] {
        return ha->last(T("received/long")) ==
               std::optional<std::string>(R"({"code":"K1","encoding":"utf-8","lines":[1],)"
                                          R"("press":"long_release"})");
      },
      5000));
  std::vector<std::string> held;
  for (const auto& m : ha->messages())
    if (m.topic == T("received/long")) held.push_back(m.payload);
  EXPECT_EQ(held, (std::vector<std::string>{
                      R"({"code":"K1","encoding":"utf-8","lines":[1],"press":"long"})",
                      R"({"code":"K1","encoding":"utf-8","lines":[1],"press":"long_release"})"}));
  ASSERT_FALSE(receivedMessages().empty());
  EXPECT_EQ(
      receivedMessages().front(),
      (QJsonObject{
          {"code", "K1"}, {"encoding", "utf-8"}, {"lines", QJsonArray{}}, {"press", "short"}}));
  EXPECT_EQ(station.lines(), (QStringList{"PortOut 888 0", "SetPortBit 888 1"}));
}

}  // namespace
