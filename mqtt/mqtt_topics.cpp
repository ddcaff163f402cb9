// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqtt_topics.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace irlpt::mqtt {

QString Topics::nodeId() const {
  // Home Assistant's ids take [A-Za-z0-9_-]: every other character becomes
  // "_". A slash between plain words (the default irlpt/<host>) keeps the id
  // it always had, so Home Assistant keeps its entities; that stays
  // one-to-one because such a prefix holds no "_" of its own. Any other
  // prefix (one with "_", a space, "č"…) could meet one of those or another
  // (kat1/soba and kat1_soba, kuća and kuča: the second PC's configs would
  // replace the first's), so it also gets a hash of its exact bytes, the
  // same at every start.
  QString id = prefix;
  bool ambiguous = false;
  for (QChar& c : id) {
    if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-') continue;
    if (c != u'/') ambiguous = true;
    c = u'_';
  }
  if (!ambiguous) return id;
  const QByteArray hash = QCryptographicHash::hash(prefix.toUtf8(), QCryptographicHash::Sha256);
  return id + u'_' + QString::fromLatin1(hash.toHex().left(8));
}

QString Topics::discoveryConfig(const QString& component, int k) const {
  return discovery + u'/' + component + u'/' + nodeId() + QStringLiteral("/d") +
         QLatin1Char(LineDigit(k)) + QStringLiteral("/config");
}

QString Topics::discoveryConfig(const QString& component, const QString& object) const {
  return discovery + u'/' + component + u'/' + nodeId() + u'/' + object + QStringLiteral("/config");
}

QString Topics::discoveryPattern(const QString& under) const {
  return under + QStringLiteral("/+/") + nodeId() + QStringLiteral("/+/config");
}

std::optional<LineTopic> ParseLineTopic(const Topics& topics, const QString& topic,
                                        const QStringList& leaves) {
  const QString head = topics.prefix + QStringLiteral("/D");
  if (!topic.startsWith(head)) return std::nullopt;
  const QStringView rest = QStringView(topic).mid(head.size());
  // one digit, a slash, a leaf
  if (rest.size() < 3 || rest[1] != u'/' || rest[0] < u'0' || rest[0] > u'7') return std::nullopt;
  const QString leaf = rest.mid(2).toString();
  if (!leaves.contains(leaf)) return std::nullopt;
  return LineTopic{rest[0].unicode() - u'0', leaf};
}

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

// QChar::isPrint, without Qt's Unicode tables for a Latin-1 character: there
// only the controls (C0, DEL, C1) and the soft hyphen (a format character)
// show nothing.
bool IsPrint(QChar c) {
  const char16_t u = c.unicode();
  if (u > 0xff) return c.isPrint();
  return u >= 0x20 && !(u >= 0x7f && u <= 0x9f) && u != 0xad;
}

// A key's name for people: the code's text, with a character that shows
// nothing (ESC, a control byte) as its \xNN.
QString Shown(const CodeText& code) {
  QString shown;
  for (QChar c : code.text)
    shown += IsPrint(c)
                 ? QString(c)
                 : QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0');
  return shown;
}

// The discovery object of a key: its code's hash, since a code may hold any
// byte and an object id only [a-zA-Z0-9_-]. The same code, the same id, run
// after run.
QString KeyObject(const QByteArray& code) {
  return QStringLiteral("key_") +
         QString::fromLatin1(
             QCryptographicHash::hash(code, QCryptographicHash::Sha256).toHex().left(12));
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
      {"subtype", name.isEmpty() ? Shown(text) : name},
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

}  // namespace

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

CodeText CodeAsText(const QByteArray& code) {
  // Text (a lircd key such as "KEY_č daljinski") as that text; other bytes
  // each as its own character (Latin-1). QJsonDocument escapes the control
  // characters, '"' and '\\'.
  const QString text = QString::fromUtf8(code);
  if (text.toUtf8() == code) return {text, QStringLiteral("utf-8")};
  return {QString::fromLatin1(code), QStringLiteral("latin-1")};
}

QStringList LearnEventTypes() {
  return {QStringLiteral("learned"),         QStringLiteral("timeout"),
          QStringLiteral("replaced"),        QStringLiteral("flood"),
          QStringLiteral("receiver_closed"), QStringLiteral("cancelled")};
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

}  // namespace irlpt::mqtt
