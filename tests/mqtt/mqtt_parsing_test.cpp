// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT options, topics and payloads: what is accepted, what is refused
// and that each refusal names its option.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <map>
#include <set>

#include "mqtt_options.h"
#include "mqtt_topics.h"

namespace {

using namespace irlpt::mqtt;

struct UrlCase {
  const char* url;
  bool ok;
  const char* host;
  int port;
  bool tls;
};

TEST(MqttUrl, Table) {
  const UrlCase cases[] = {
      {"mqtt://localhost", true, "localhost", 1883, false},
      {"mqtt://broker.lan:1884", true, "broker.lan", 1884, false},
      {"mqtt://192.168.1.5/", true, "192.168.1.5", 1883, false},
      {"mqtts://mqtt.example.org", true, "mqtt.example.org", 8883, true},
      {"mqtts://10.0.0.1:443", true, "10.0.0.1", 443, true},
      {"mqtt://[::1]:1883", true, "::1", 1883, false},
      {"mqtt://[fe80::1]", true, "fe80::1", 1883, false},
      {"http://localhost", false, "", 0, false},
      {"localhost:1883", false, "", 0, false},
      {"mqtt://", false, "", 0, false},
      {"mqtt://:1883", false, "", 0, false},
      {"mqtt://host:", false, "", 0, false},
      {"mqtt://host:0", false, "", 0, false},
      {"mqtt://host:65536", false, "", 0, false},
      {"mqtt://host:12ab", false, "", 0, false},
      {"mqtt://host:1883/path", false, "", 0, false},
      {"mqtt://user:secret@host", false, "", 0, false},
      {"mqtt://ho st", false, "", 0, false},
      {"mqtt://[::1", false, "", 0, false},
      {"mqtt://[zz::1]", false, "", 0, false},
      {"mqtt://-host", false, "", 0, false},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.url);
    BrokerUrl b;
    const std::string err = ParseBrokerUrl(c.url, &b);
    EXPECT_EQ(err.empty(), c.ok) << err;
    if (c.ok) {
      EXPECT_EQ(b.host, c.host);
      EXPECT_EQ(b.port, c.port);
      EXPECT_EQ(b.tls, c.tls);
    } else {
      EXPECT_NE(err.find("--mqtt"), std::string::npos) << err;
    }
  }
  // credentials in the URL are refused without being repeated
  BrokerUrl b;
  const std::string err = ParseBrokerUrl("mqtt://user:secret@host", &b);
  EXPECT_EQ(err.find("secret"), std::string::npos) << err;
  EXPECT_NE(err.find("--mqtt-password-file"), std::string::npos) << err;
}

TEST(MqttTopicPrefix, Table) {
  const std::pair<const char*, bool> cases[] = {
      {"irlpt/kitchen", true},
      {"irlpt", true},
      {"a/b/c-d_e.f", true},
      {"kuća/dnevna", true},
      {"", false},
      {"a/+/b", false},
      {"a/#", false},
      {"+", false},
      {"/a", false},
      {"a/", false},
      {"a//b", false},
      {"$SYS/x", false},
      {"a\nb", false},
      {"ku\xe6"
       "a",
       false},  // Latin-1, no UTF-8: MQTT topics are UTF-8
      {"a\xc2\x85"
       "b",
       false},  // U+0085, a control character brokers refuse
  };
  for (const auto& [prefix, ok] : cases) {
    SCOPED_TRACE(prefix);
    const std::string err = CheckTopicPrefix(prefix, "--mqtt-topic");
    EXPECT_EQ(err.empty(), ok) << err;
    if (!ok) {
      EXPECT_NE(err.find("--mqtt-topic"), std::string::npos) << err;
    }
  }
  EXPECT_FALSE(CheckTopicPrefix(std::string(201, 'a'), "--mqtt-topic").empty());
  EXPECT_EQ(CheckTopicPrefix(DefaultTopicPrefix(), "x"), "") << DefaultTopicPrefix();
  EXPECT_TRUE(DefaultTopicPrefix().starts_with("irlpt/"));
}

TEST(MqttPayload, Table) {
  const std::pair<std::string, std::optional<Command>> cases[] = {
      {"ON", Command::On},   {"OFF", Command::Off},  {"TOGGLE", Command::Toggle},
      {"on", std::nullopt},  {"Off", std::nullopt},  {"", std::nullopt},
      {"ON ", std::nullopt}, {" ON", std::nullopt},  {"ON\n", std::nullopt},
      {"1", std::nullopt},   {"true", std::nullopt}, {std::string("ON\0", 3), std::nullopt},
  };
  for (const auto& [payload, want] : cases) {
    SCOPED_TRACE(payload);
    EXPECT_EQ(ParseCommand(payload), want);
  }
}

TEST(MqttLineTopic, Table) {
  const Topics t{"irlpt/kuhinja", "homeassistant"};
  const QStringList leaves{"set", "learn"};
  struct Case {
    const char* topic;
    int line;  // -1: not a command topic
  };
  const Case cases[] = {
      {"irlpt/kuhinja/D0/set", 0},    {"irlpt/kuhinja/D7/set", 7},
      {"irlpt/kuhinja/D8/set", -1},   {"irlpt/kuhinja/D9/set", -1},
      {"irlpt/kuhinja/D/set", -1},    {"irlpt/kuhinja/D10/set", -1},
      {"irlpt/kuhinja/D3/state", -1}, {"irlpt/kuhinja/D2/learned", -1},
      {"irlpt/kuhinja/D3/set/x", -1}, {"irlpt/kuhinja/d3/set", -1},
      {"irlpt/kuhinjaX/D3/set", -1},  {"irlpt/D3/set", -1},
      {"irlpt/kuhinja/D-1/set", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    const auto got = ParseLineTopic(t, QString::fromUtf8(c.topic), leaves);
    EXPECT_EQ(got ? got->line : -1, c.line);
    if (got) {
      EXPECT_EQ(got->leaf, "set");
    }
  }
  const auto learn = ParseLineTopic(t, "irlpt/kuhinja/D2/learn", leaves);
  ASSERT_TRUE(learn);
  EXPECT_EQ(learn->line, 2);
  EXPECT_EQ(learn->leaf, "learn");
  EXPECT_FALSE(ParseLineTopic(t, "irlpt/kuhinja/D8/learn", leaves));
}

// A prefix of plain words and slashes (the default irlpt/<host>) keeps the id
// it always had (Home Assistant keeps its entities); any other gets the hash
// of its exact bytes, so prefixes that differ only where characters are
// replaced are distinct devices.
TEST(MqttDiscovery, DistinctPrefixesGiveDistinctNodeIdsThatStayTheSame) {
  const std::pair<const char*, const char*> cases[] = {
      {"irlpt-1", "irlpt-1"},
      {"kat1/soba", "kat1_soba"},
      {"irlpt/radionica", "irlpt_radionica"},
      {"kat1_soba", "kat1_soba_5ae08153"},
      {"irlpt/kuća 1", "irlpt_ku_a_1_da0a909a"},
  };
  for (const auto& [prefix, id] : cases) {
    SCOPED_TRACE(prefix);
    EXPECT_EQ((Topics{QString::fromUtf8(prefix), "homeassistant"}.nodeId()), id);
  }
  const char* prefixes[] = {"kat1/soba",    "kat1_soba",    "kat1.soba",    "irlpt/kuća",
                            "irlpt/kuča",   "irlpt/kuća 1", "irlpt/kuća/1", "irlpt_ku_a_1",
                            "irlpt/kuca/1", "irlpt/kuca_1", "irlpt_kuca/1"};
  std::set<QString> ids;
  for (const char* prefix : prefixes) {
    const Topics t{QString::fromUtf8(prefix), "homeassistant"};
    ids.insert(t.nodeId());
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]+$").match(t.nodeId()).hasMatch()) << prefix;
  }
  EXPECT_EQ(ids.size(), std::size(prefixes));
}

// A switch per line, a button and a binary sensor for a pulse line, a learn
// button and its result per line, a trigger per known code: every config
// with its own topic and unique id, each entity named as its line.
TEST(MqttDiscovery, ASwitchPerLineAButtonAndItsStateForAPulseLineLearningAndKeys) {
  const Topics t{"irlpt/kuća 1", "homeassistant"};
  // the names as the engine gives them (Lines::name): "D<k>" for a line without one
  DiscoveryDevice d;
  d.name = "Ana's PC";
  d.version = "1.0.0";
  d.lineNames = QStringList{"Svjetlo \"0\"", "D1", "Lampa", "D3", "D4", "D5", "D6", "D7"};
  d.pulse[3] = true;
  d.codes = {"A1B2", "\x1bK7", "\xe9"};
  const std::vector<DiscoveryConfig> configs = DiscoveryConfigs(t, d);
  // the lines, their learning, the receiver's and the outputs' health, the last code, the keys
  ASSERT_EQ(configs.size(), 9u + 16u + 3u + 3u);
  std::set<QString> topics, ids;
  std::map<QString, QString> names;         // topic -> name
  std::map<QString, QJsonObject> triggers;  // payload -> config
  for (const DiscoveryConfig& c : configs) {
    SCOPED_TRACE(c.topic.toStdString());
    QJsonParseError e;
    const QJsonObject o = QJsonDocument::fromJson(c.payload, &e).object();
    ASSERT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
    topics.insert(c.topic);
    EXPECT_EQ(o["device"].toObject()["name"].toString(), "Ana's PC");
    EXPECT_FALSE(o["device"].toObject().contains("configuration_url"));
    if (c.topic.section(u'/', 1, 1) == u"device_automation") {
      triggers[o["payload"].toString()] = o;
      continue;
    }
    ids.insert(c.topic.section(u'/', 1, 1) + u':' + o["unique_id"].toString());
    names[c.topic] = o["name"].toString();
    EXPECT_EQ(o["availability_topic"].toString(), "irlpt/kuća 1/status");
  }
  EXPECT_EQ(topics.size(), configs.size());
  EXPECT_EQ(ids.size(), 9u + 16u + 3u);
  const QString node = "homeassistant/%1/irlpt_ku_a_1_da0a909a/d%2/config";
  EXPECT_EQ(names[node.arg("switch").arg(0)], "Svjetlo \"0\"");
  EXPECT_EQ(names[node.arg("switch").arg(1)], "D1");
  EXPECT_EQ(names[node.arg("switch").arg(2)], "Lampa");
  EXPECT_EQ(names[node.arg("button").arg(3)], "D3");
  EXPECT_EQ(names[node.arg("binary_sensor").arg(3)], "D3");
  EXPECT_FALSE(names.count(node.arg("switch").arg(3)));
  EXPECT_EQ(names[node.arg("button").arg("2_learn")], "Nauči kod Lampa");
  EXPECT_EQ(names[node.arg("event").arg("2_learned")], "Naučeni kod Lampa");
  EXPECT_EQ(names[node.arg("button").arg("1_learn")], "Nauči kod D1");
  // a key's name shows what has no glyph; its payload is the code as text
  struct Key {
    QString payload, subtype;
  };
  for (const Key& key : {Key{"A1B2", "A1B2"}, Key{"\x1bK7", "\\x1bK7"},
                         Key{QString::fromLatin1("\xe9"), QStringLiteral("é")}}) {
    SCOPED_TRACE(key.subtype.toStdString());
    ASSERT_TRUE(triggers.count(key.payload));
    EXPECT_EQ(triggers[key.payload]["subtype"].toString(), key.subtype);
    EXPECT_EQ(triggers[key.payload]["topic"].toString(), "irlpt/kuća 1/received");
  }
  // a named key: its name is the subtype, its payload still the code
  d.names = {{"\x1bK7", QStringLiteral("Vrata ⏏")}};
  for (const DiscoveryConfig& c : DiscoveryConfigs(t, d)) {
    const QJsonObject o = QJsonDocument::fromJson(c.payload).object();
    if (o["payload"] == QStringLiteral("\x1bK7")) {
      EXPECT_EQ(o["subtype"], QStringLiteral("Vrata ⏏"));
    } else if (o["payload"] == "A1B2") {
      EXPECT_EQ(o["subtype"], "A1B2");
    }
  }
  // with a page: its address for the device and the origin
  d.url = "http://radionica:8080/";
  const QJsonObject first =
      QJsonDocument::fromJson(DiscoveryConfigs(t, d).front().payload).object();
  EXPECT_EQ(first["device"].toObject()["configuration_url"], "http://radionica:8080/");
  EXPECT_EQ(first["origin"].toObject()["url"], "http://radionica:8080/");
}

// A key's name (a trigger's subtype) for a code of any byte: each character
// Qt counts as printable as itself, each other one (C0, DEL, C1, the soft
// hyphen) as \xNN; the announcement decides that for Latin-1 without Qt's
// tables, so every one of the 255 is checked against QChar::isPrint.
TEST(MqttDiscovery, AKeysNameShowsEachLatin1CharacterAsQtPrintsIt) {
  QByteArray code;
  QString expected;
  for (int b = 1; b < 256; ++b) {
    code += static_cast<char>(b);
    const QChar c(static_cast<char16_t>(b));
    expected += c.isPrint() ? QString(c) : QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
  }
  DiscoveryDevice d;
  d.lineNames = QStringList{"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"};
  d.codes = {code};
  int keys = 0;
  for (const DiscoveryConfig& c : DiscoveryConfigs(Topics{"irlpt/a", "homeassistant"}, d)) {
    const QJsonObject o = QJsonDocument::fromJson(c.payload).object();
    if (o["automation_type"] != "trigger") continue;
    ++keys;
    EXPECT_EQ(o["payload"].toString(), QString::fromLatin1(code));
    EXPECT_EQ(o["subtype"].toString(), expected);
  }
  EXPECT_EQ(keys, 1);
}

// The devices' health: a diagnostic "problem" binary sensor each for the
// receiver and the outputs, and for lircd only where it feeds the receiver;
// the last code a diagnostic sensor. Each reads its state as Home Assistant
// would: the template on <prefix>/health gives ON for a problem.
TEST(MqttDiscovery, HealthAndTheLastCodeAreDiagnosticEntities) {
  const Topics t{"irlpt/radionica", "homeassistant"};
  DiscoveryDevice d;
  d.name = "Radionica";
  d.version = "2.0";
  auto configs = [&] {
    std::map<QString, QJsonObject> byTopic;
    for (const DiscoveryConfig& c : DiscoveryConfigs(t, d))
      byTopic[c.topic] = QJsonDocument::fromJson(c.payload).object();
    return byTopic;
  };
  const QString sensor = "homeassistant/binary_sensor/irlpt_radionica/%1/config";
  std::map<QString, QJsonObject> all = configs();
  EXPECT_FALSE(all.count(sensor.arg("lircd")));
  EXPECT_EQ(all[sensor.arg("outputs")]["device"].toObject()["model"], "irlpt");  // none given
  d.lircd = true;
  d.model = QStringLiteral("relejna pločica s 4 releja");
  all = configs();
  struct Entity {
    const char* object;
    const char* name;
    const char* template_;
  };
  for (const Entity& e :
       {Entity{"receiver", "Prijemnik",
               "{{ 'OFF' if value_json.receiver == 'receiving' else 'ON' }}"},
        Entity{"outputs", "Izlazi", "{{ 'OFF' if value_json.outputs == 'working' else 'ON' }}"},
        Entity{"lircd", "lircd", "{{ 'OFF' if value_json.lircd == 'connected' else 'ON' }}"}}) {
    SCOPED_TRACE(e.object);
    const QJsonObject c = all[sensor.arg(e.object)];
    const QString id = QStringLiteral("irlpt_radionica_") + e.object;
    EXPECT_EQ(c["name"], e.name);
    EXPECT_EQ(c["unique_id"], id);
    EXPECT_EQ(c["default_entity_id"], "binary_sensor." + id);
    EXPECT_EQ(c["state_topic"], "irlpt/radionica/health");
    EXPECT_EQ(c["value_template"], e.template_);
    EXPECT_EQ(c["payload_on"], "ON");
    EXPECT_EQ(c["payload_off"], "OFF");
    EXPECT_EQ(c["device_class"], "problem");
    EXPECT_EQ(c["entity_category"], "diagnostic");
    EXPECT_EQ(c["availability_topic"], "irlpt/radionica/status");
    EXPECT_EQ(c["device"].toObject()["model"], "relejna pločica s 4 releja");
    EXPECT_EQ(c["device"].toObject()["sw_version"], "2.0");
  }
  const QJsonObject last = all["homeassistant/sensor/irlpt_radionica/last_code/config"];
  EXPECT_EQ(last["name"], "Zadnji primljeni kod");
  EXPECT_EQ(last["state_topic"], "irlpt/radionica/received");
  EXPECT_EQ(last["json_attributes_topic"], "irlpt/radionica/received");
  EXPECT_EQ(last["value_template"],
            "{{ (value_json.name if value_json.name is defined else value_json.code)[:255] }}");
  EXPECT_EQ(last["entity_category"], "diagnostic");
  EXPECT_FALSE(last.contains("device_class"));
}

TEST(MqttHealth, ThePayloadNamesEachDevicesState) {
  EXPECT_EQ(HealthPayload(Health{"receiving", true, std::nullopt}),
            R"({"outputs":"working","receiver":"receiving"})");
  EXPECT_EQ(HealthPayload(Health{"lost", false, false}),
            R"({"lircd":"disconnected","outputs":"failed","receiver":"lost"})");
  EXPECT_EQ(HealthPayload(Health{"closed", true, true}),
            R"({"lircd":"connected","outputs":"working","receiver":"closed"})");
}

// A code that is UTF-8 text comes back as that text; any other with every
// byte as the character of its value, whatever JSON must escape for it (NUL,
// control characters, '"', '\\', bytes above 127); `encoding` says which.
TEST(MqttLearned, TextAsTextOtherBytesOnePerCharacter) {
  QByteArray every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  auto latin1 = [](const QByteArray& b) { return QString::fromLatin1(b); };
  struct Case {
    QByteArray code;
    QString text;
    const char* encoding;
  };
  const Case cases[] = {
      {"KD5E", "KD5E", "utf-8"},
      {QByteArray("\x1b\"\\\r\n\0", 6), QString::fromLatin1("\x1b\"\\\r\n\0", 6), "utf-8"},
      {"KEY_\xc4\x8d daljinski", QStringLiteral("KEY_č daljinski"), "utf-8"},
      {"\xe9", latin1("\xe9"), "latin-1"},          // é in Latin-1, no UTF-8
      {"KEY_\xc4", latin1("KEY_\xc4"), "latin-1"},  // UTF-8 cut short
      {"\xc0\x80", latin1("\xc0\x80"), "latin-1"},  // an overlong NUL
      {every, latin1(every), "latin-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.toHex().toStdString());
    for (bool stored : {true, false}) {
      const QByteArray payload = LearnedPayload(c.code, stored);
      EXPECT_FALSE(payload.contains('\0'));
      EXPECT_FALSE(payload.contains('\n'));
      QJsonParseError e;
      const QJsonObject o = QJsonDocument::fromJson(payload, &e).object();
      ASSERT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
      EXPECT_EQ(o.size(), 5);
      EXPECT_EQ(o["event_type"], "learned");
      EXPECT_EQ(o["learned"], true);
      EXPECT_EQ(o["stored"], stored);
      EXPECT_EQ(o["code"].toString(), c.text);
      EXPECT_EQ(o["encoding"], c.encoding);
    }
  }
  EXPECT_EQ(
      LearnedPayload("A\"1", true),
      R"({"code":"A\"1","encoding":"utf-8","event_type":"learned","learned":true,"stored":true})");
  EXPECT_EQ(ReceivedPayload("\xe9", {}), R"({"code":"é","encoding":"latin-1","lines":[]})");
  EXPECT_EQ(ReceivedPayload("A1B2", {3, 5}), R"({"code":"A1B2","encoding":"utf-8","lines":[3,5]})");
  // a named code: its name as well, the rest as it was
  EXPECT_EQ(ReceivedPayload("A1B2", {3}, QStringLiteral("Vrata")),
            R"({"code":"A1B2","encoding":"utf-8","lines":[3],"name":"Vrata"})");
}

TEST(MqttLearned, AFailureNamesItsReason) {
  QJsonParseError e;
  const QJsonObject o =
      QJsonDocument::fromJson(NotLearnedPayload("timeout", QStringLiteral("Učenje \"D2\"")), &e)
          .object();
  ASSERT_EQ(e.error, QJsonParseError::NoError);
  EXPECT_EQ(o["learned"], false);
  EXPECT_EQ(o["reason"], "timeout");
  EXPECT_EQ(o["event_type"], "timeout");  // Home Assistant's event
  EXPECT_EQ(o["message"], QStringLiteral("Učenje \"D2\""));
  EXPECT_FALSE(o.contains("code"));
}

}  // namespace
