// SPDX-License-Identifier: GPL-3.0-or-later
// MQTT's payloads are written without a DOM (json_writer.h); these are the
// very bytes QJsonDocument wrote for them. Below, `dom` builds each shape as
// the face built it with QJsonObject (the discovery configs of every kind of
// entity, the health, a learn's result, a received code), and the table runs
// both over awkward values: quotes, backslashes, control characters, letters
// beyond ASCII and beyond the BMP, empty names, every line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "mqtt_topics.h"

namespace irlpt::mqtt {
namespace dom {
namespace {

// The announcement fills its one-argument texts with QString::replace and
// joins the rest, not with QString::arg: arg looks each character after a %
// up in Qt's Unicode tables (and arg(int) reads its number formats), and in
// irlptd --mqtt the announcement was the only reader of those 192 KiB of Qt
// Core (docs/performance.md, the --mqtt memory). The same texts come out.
const QLatin1String kArg1("%1");

// The configs of one node as they are made: what every entity shares (the
// device, the origin) and the list they go to. A function per kind of entity
// below adds its own.
class Announcement {
 public:
  Announcement(const Topics& topics, const DiscoveryDevice& d)
      : topics(topics), d(d), node(topics.nodeId()) {
    device = QJsonObject{
        {"identifiers", QJsonArray{node}},
        {"name", d.name},
        {"manufacturer", "irlpt"},
        {"model", d.model.isEmpty() ? QStringLiteral("irlpt") : d.model},
        {"sw_version", d.version},
    };
    // Which program sent the config, for Home Assistant's log.
    origin = QJsonObject{{"name", "irlpt"}, {"sw", d.version}};
    if (!d.url.isEmpty()) {
      device["configuration_url"] = d.url;
      origin["url"] = d.url;
    }
  }

  // An entity with its id and name: object_id for Home Assistant before
  // 2025.10, default_entity_id since, so the entity id stays
  // <component>.<objectId> whatever it is called. `shown` is in the
  // program's language; the ids, topics and payloads never are.
  QJsonObject entity(const QString& component, const QString& uniqueId, const QString& objectId,
                     const QString& shown) const {
    return QJsonObject{
        {"name", shown},
        {"unique_id", uniqueId},
        {"object_id", objectId},
        {"default_entity_id", component + u'.' + objectId},
        {"availability_topic", topics.status()},
        {"payload_available", "online"},
        {"payload_not_available", "offline"},
        {"device", device},
        {"origin", origin},
    };
  }
  // The entity of line k, named as the line.
  QJsonObject lineEntity(const QString& component, int k, const QString& uniqueSuffix = {}) const {
    const QString id = lineId(k);
    return entity(component, id + uniqueSuffix, id, d.lineNames.value(k));
  }
  QString lineId(int k) const { return node + QStringLiteral("_d") + QLatin1Char(LineDigit(k)); }

  void add(const QString& component, const QString& object, const QJsonObject& config) {
    configs.push_back({topics.discoveryConfig(component, object),
                       QJsonDocument(config).toJson(QJsonDocument::Compact)});
  }

  const Topics& topics;
  const DiscoveryDevice& d;
  const QString node;
  QJsonObject device, origin;
  std::vector<DiscoveryConfig> configs;
};

QString LineObject(int k, const char* suffix = "") {
  return QStringLiteral("d") + QLatin1Char(LineDigit(k)) + QLatin1String(suffix);
}

// Learning from Home Assistant: a button asks (any payload but an empty one
// starts a learn), an event entity shows each result as it comes (a result
// is news, as on D<k>/learned, not a state to keep).
void AddLearning(Announcement& a, int k) {
  const QString name = a.d.lineNames.value(k);
  const QString learnId = a.lineId(k) + QStringLiteral("_learn");
  QJsonObject learn =
      a.entity(QStringLiteral("button"), learnId, learnId,
               QCoreApplication::translate("Discovery", "Nauči kod %1").replace(kArg1, name));
  learn["command_topic"] = a.topics.command(k, QStringLiteral("learn"));
  learn["payload_press"] = "learn";
  learn["entity_category"] = "config";
  learn["qos"] = 1;
  learn["retain"] = false;
  a.add(QStringLiteral("button"), LineObject(k, "_learn"), learn);
  const QString resultId = a.lineId(k) + QStringLiteral("_learned");
  QJsonObject result =
      a.entity(QStringLiteral("event"), resultId, resultId,
               QCoreApplication::translate("Discovery", "Naučeni kod %1").replace(kArg1, name));
  result["state_topic"] = a.topics.command(k, QStringLiteral("learned"));
  result["event_types"] = QJsonArray::fromStringList(LearnEventTypes());
  // read only: Home Assistant takes no "config" for it
  result["entity_category"] = "diagnostic";
  a.add(QStringLiteral("event"), LineObject(k, "_learned"), result);
}

// A line: a switch; a gate or a bell (a pulse line): a button whose press
// pulses it ("ON" ends as the pulse) and a binary sensor showing the pulse.
void AddLine(Announcement& a, int k) {
  const QString object = LineObject(k);
  if (!a.d.pulse[k]) {
    QJsonObject c = a.lineEntity(QStringLiteral("switch"), k);
    c["state_topic"] = a.topics.state(k);
    c["command_topic"] = a.topics.command(k, QStringLiteral("set"));
    c["payload_on"] = "ON";
    c["payload_off"] = "OFF";
    c["state_on"] = "ON";
    c["state_off"] = "OFF";
    c["qos"] = 1;
    c["retain"] = false;
    a.add(QStringLiteral("switch"), object, c);
    return;
  }
  QJsonObject press = a.lineEntity(QStringLiteral("button"), k);
  press["command_topic"] = a.topics.command(k, QStringLiteral("set"));
  press["payload_press"] = "ON";
  press["qos"] = 1;
  press["retain"] = false;
  a.add(QStringLiteral("button"), object, press);
  QJsonObject state = a.lineEntity(QStringLiteral("binary_sensor"), k, QStringLiteral("_state"));
  state["state_topic"] = a.topics.state(k);
  state["payload_on"] = "ON";
  state["payload_off"] = "OFF";
  a.add(QStringLiteral("binary_sensor"), object, state);
}

// A device's health: a diagnostic binary sensor of class "problem" (ON: a
// problem) whose state is <prefix>/health's `key` other than `fine`.
void AddHealthSensor(Announcement& a, const QString& object, const QString& shown,
                     const QString& key, const QString& fine) {
  const QString id = a.node + u'_' + object;
  QJsonObject c = a.entity(QStringLiteral("binary_sensor"), id, id, shown);
  c["state_topic"] = a.topics.health();
  c["value_template"] = QStringLiteral("{{ 'OFF' if value_json.") + key + QStringLiteral(" == '") +
                        fine + QStringLiteral("' else 'ON' }}");
  c["payload_on"] = "ON";
  c["payload_off"] = "OFF";
  c["device_class"] = "problem";
  c["entity_category"] = "diagnostic";
  a.add(QStringLiteral("binary_sensor"), object, c);
}

void AddHealth(Announcement& a) {
  AddHealthSensor(a, QStringLiteral("receiver"),
                  QCoreApplication::translate("Discovery", "Prijemnik"), QStringLiteral("receiver"),
                  QStringLiteral("receiving"));
  AddHealthSensor(a, QStringLiteral("outputs"), QCoreApplication::translate("Discovery", "Izlazi"),
                  QStringLiteral("outputs"), QStringLiteral("working"));
  if (a.d.lircd)
    AddHealthSensor(a, QStringLiteral("lircd"), QStringLiteral("lircd"), QStringLiteral("lircd"),
                    QStringLiteral("connected"));
}

// The last code received: its name where it has one, else its text (cut to
// the 255 characters a state may have); the whole message as attributes.
// <prefix>/received is news, not retained: after a restart of Home
// Assistant it shows nothing until the next press.
void AddLastCode(Announcement& a) {
  const QString id = a.node + QStringLiteral("_last_code");
  QJsonObject c = a.entity(QStringLiteral("sensor"), id, id,
                           QCoreApplication::translate("Discovery", "Zadnji primljeni kod"));
  c["state_topic"] = a.topics.received();
  c["value_template"] = QStringLiteral(
      "{{ (value_json.name if value_json.name is defined else value_json.code)[:255] }}");
  c["json_attributes_topic"] = a.topics.received();
  c["icon"] = "mdi:remote";
  c["entity_category"] = "diagnostic";
  a.add(QStringLiteral("sensor"), QStringLiteral("last_code"), c);
}

// A remote's key: a trigger fires when <prefix>/received brings its code (a
// text that is only the start of it, from a code still arriving, fires
// none). Its subtype is the code's name, or the code where it has none.
void AddKeyTrigger(Announcement& a, const QByteArray& code) {
  const CodeText text = CodeAsText(code);
  const QString name = a.d.names.value(code);
  const QJsonObject trigger{
      {"automation_type", "trigger"},
      {"topic", a.topics.received()},
      {"type", "button_short_press"},
      {"subtype", name.isEmpty() ? KeyShown(text) : name},
      {"value_template", "{{ value_json.code }}"},
      {"payload", text.text},
      {"qos", 1},
      {"device", a.device},
      {"origin", a.origin},
  };
  a.add(QStringLiteral("device_automation"), KeyObject(code), trigger);
  if (!a.d.longPresses) return;
  // A long press and its end, on received/long (where "press" tells them).
  const std::pair<const char*, const char*> kHeld[] = {{"long", "button_long_press"},
                                                       {"long_release", "button_long_release"}};
  for (const auto& [press, type] : kHeld) {
    QJsonObject held = trigger;
    held["topic"] = a.topics.receivedLong();
    held["type"] = type;
    held["value_template"] = QStringLiteral("{{ value_json.code if value_json.press == '") +
                             QLatin1String(press) + QStringLiteral("' else '' }}");
    a.add(QStringLiteral("device_automation"), KeyObject(code) + u'_' + QLatin1String(press), held);
  }
}

std::vector<DiscoveryConfig> DiscoveryConfigs(const Topics& topics, const DiscoveryDevice& d) {
  Announcement a(topics, d);
  for (int k = 0; k < kChannels; ++k) {
    AddLearning(a, k);
    AddLine(a, k);
  }
  AddHealth(a);
  AddLastCode(a);
  for (const QByteArray& code : d.codes) AddKeyTrigger(a, code);
  return std::move(a.configs);
}

QByteArray HealthPayload(const Health& health) {
  QJsonObject o{{"receiver", health.receiver},
                {"outputs", health.outputsWorking ? "working" : "failed"}};
  if (health.lircdConnected) o["lircd"] = *health.lircdConnected ? "connected" : "disconnected";
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray LearnedPayload(const QByteArray& code, bool stored) {
  const CodeText text = CodeAsText(code);
  const QJsonObject result{{"event_type", "learned"},
                           {"learned", true},
                           {"code", text.text},
                           {"encoding", text.encoding},
                           {"stored", stored}};
  return QJsonDocument(result).toJson(QJsonDocument::Compact);
}

QByteArray NotLearnedPayload(const QString& reason, const QString& text) {
  const QJsonObject result{
      {"event_type", reason}, {"learned", false}, {"reason", reason}, {"message", text}};
  return QJsonDocument(result).toJson(QJsonDocument::Compact);
}

QByteArray ReceivedPayload(const QByteArray& code, const QList<int>& lines, const QString& name,
                           const QString& press) {
  const CodeText text = CodeAsText(code);
  QJsonArray matched;
  for (int k : lines) matched.append(k);
  QJsonObject received{{"code", text.text}, {"encoding", text.encoding}, {"lines", matched}};
  if (!name.isEmpty()) received["name"] = name;
  if (!press.isEmpty()) received["press"] = press;
  return QJsonDocument(received).toJson(QJsonDocument::Compact);
}

}  // namespace
}  // namespace dom

namespace {

// Each a quote, a backslash, a control character, a letter beyond ASCII or
// beyond the BMP (a surrogate pair), or nothing at all.
const QString kAwkward[] = {
    QString::fromUtf8("Svjetlo \"gore\" \\ dnevna soba č"),
    QString::fromUtf8("tab\there\nnew line\r\x01\x1f\x7f end"),
    QString::fromUtf8("Kuća 🏠 ž 𝄞"),
    QString(),
    QStringView(u"\u00ad\u2028\ufeff/</script>").toString(),
};

QStringList LineNames(int round) {
  QStringList names;
  for (int k = 0; k < kChannels; ++k) names << kAwkward[(round + k) % std::size(kAwkward)];
  return names;
}

TEST(MqttPayloadText, EachShapeIsQJsonDocumentsBytes) {
  const QList<QByteArray> codes = {"A1B2", "KEY_\"\\\x01", "\xe9\xff\x80", "KEY_č 🏠", QByteArray()};
  for (int round = 0; round < int(std::size(kAwkward)); ++round) {
    const QString awkward = kAwkward[round];
    DiscoveryDevice d;
    d.name = awkward;
    d.version = QStringLiteral("1.2.3") + awkward;
    d.lineNames = LineNames(round);
    for (int k = 0; k < kChannels; ++k) d.pulse[k] = (k + round) % 3 == 0;
    d.codes = codes;
    d.names.insert(codes[round % codes.size()], awkward);
    d.names.insert("A1B2", QStringLiteral("Vrata"));
    d.url = round % 2 ? QString() : QStringLiteral("http://kuća:8080/\"x\"");
    d.model = round % 3 ? awkward : QString();
    d.lircd = round % 2;
    d.longPresses = round % 2 == 0;
    const Topics topics{QStringLiteral("irlpt/") + awkward, QStringLiteral("homeassistant")};
    const std::vector<DiscoveryConfig> mine = DiscoveryConfigs(topics, d);
    const std::vector<DiscoveryConfig> theirs = dom::DiscoveryConfigs(topics, d);
    ASSERT_EQ(mine.size(), theirs.size()) << round;
    for (size_t i = 0; i < mine.size(); ++i) {
      EXPECT_EQ(mine[i].topic, theirs[i].topic);
      EXPECT_EQ(mine[i].payload.toStdString(), theirs[i].payload.toStdString())
          << theirs[i].topic.toStdString();
    }

    for (const std::optional<bool> lircd : {std::optional<bool>(), std::optional(round % 2 == 0)}) {
      const Health health{awkward, round % 2 == 1, lircd};
      EXPECT_EQ(HealthPayload(health), dom::HealthPayload(health)) << round;
    }
    for (const QByteArray& code : codes) {
      for (bool stored : {true, false})
        EXPECT_EQ(LearnedPayload(code, stored), dom::LearnedPayload(code, stored)) << round;
      const QList<int> lines = round % 2 ? QList<int>{} : QList<int>{0, 3, 7};
      for (const QString& press : {QString(), QStringLiteral("short"), awkward})
        EXPECT_EQ(ReceivedPayload(code, lines, awkward, press),
                  dom::ReceivedPayload(code, lines, awkward, press))
            << round;
    }
    EXPECT_EQ(NotLearnedPayload(QStringLiteral("timeout"), awkward),
              dom::NotLearnedPayload(QStringLiteral("timeout"), awkward));
    EXPECT_EQ(NotLearnedPayload(awkward, awkward), dom::NotLearnedPayload(awkward, awkward));
  }
}

}  // namespace
}  // namespace irlpt::mqtt
