// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqtt_topics.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include "json_writer.h"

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

// QChar::isPrint, without Qt's Unicode tables for a Latin-1 character: there
// only the controls (C0, DEL, C1) and the soft hyphen (a format character)
// show nothing.
bool IsPrint(QChar c) {
  const char16_t u = c.unicode();
  if (u > 0xff) return c.isPrint();
  return u >= 0x20 && !(u >= 0x7f && u <= 0x9f) && u != 0xad;
}

}  // namespace

QString KeyShown(const CodeText& code) {
  QString shown;
  for (QChar c : code.text)
    shown += IsPrint(c)
                 ? QString(c)
                 : QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0');
  return shown;
}

QString KeyObject(const QByteArray& code) {
  return QStringLiteral("key_") +
         QString::fromLatin1(
             QCryptographicHash::hash(code, QCryptographicHash::Sha256).toHex().left(12));
}

namespace {

// The announcement fills its one-argument texts with QString::replace and
// joins the rest, not with QString::arg: arg looks each character after a %
// up in Qt's Unicode tables (and arg(int) reads its number formats), and in
// irlptd --mqtt the announcement was the only reader of those 192 KiB of Qt
// Core (docs/performance.md, the --mqtt memory). The same texts come out.
const QLatin1String kArg1("%1");

// The payloads are written as text straight away (json_writer.h), the very
// bytes QJsonDocument wrote for them: in irlptd --mqtt they were the only
// users of QJsonObject and its CBOR containers (another 192 KiB of Qt Core
// read in), and the announcement's DOMs were most of its heap's peak.
using json::Object;

// The configs of one node as they are made: what every entity shares (the
// device, the origin) and the list they go to. A function per kind of entity
// below adds its own.
class Announcement {
 public:
  Announcement(const Topics& topics, const DiscoveryDevice& d)
      : topics(topics), d(d), node(topics.nodeId()) {
    Object dev{
        {"identifiers", json::StringArray({node})},
        {"name", json::String(d.name)},
        {"manufacturer", json::String(u"irlpt")},
        {"model", json::String(d.model.isEmpty() ? QStringLiteral("irlpt") : d.model)},
        {"sw_version", json::String(d.version)},
    };
    // Which program sent the config, for Home Assistant's log.
    Object from{{"name", json::String(u"irlpt")}, {"sw", json::String(d.version)}};
    if (!d.url.isEmpty()) {
      dev.set("configuration_url", d.url);
      from.set("url", d.url);
    }
    device = dev.text();
    origin = from.text();
  }

  // An entity with its id and name: object_id for Home Assistant before
  // 2025.10, default_entity_id since, so the entity id stays
  // <component>.<objectId> whatever it is called. `shown` is in the
  // program's language; the ids, topics and payloads never are.
  Object entity(const QString& component, const QString& uniqueId, const QString& objectId,
                const QString& shown) const {
    return Object{
        {"name", json::String(shown)},
        {"unique_id", json::String(uniqueId)},
        {"object_id", json::String(objectId)},
        {"default_entity_id", json::String(QString(component + u'.' + objectId))},
        {"availability_topic", json::String(topics.status())},
        {"payload_available", json::String(u"online")},
        {"payload_not_available", json::String(u"offline")},
        {"device", device},
        {"origin", origin},
    };
  }
  // The entity of line k, named as the line.
  Object lineEntity(const QString& component, int k, const QString& uniqueSuffix = {}) const {
    const QString id = lineId(k);
    return entity(component, id + uniqueSuffix, id, d.lineNames.value(k));
  }
  QString lineId(int k) const { return node + QStringLiteral("_d") + QLatin1Char(LineDigit(k)); }

  void add(const QString& component, const QString& object, const Object& config) {
    configs.push_back({topics.discoveryConfig(component, object), config.text()});
  }

  const Topics& topics;
  const DiscoveryDevice& d;
  const QString node;
  QByteArray device, origin;  // their text, the same in every config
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
  Object learn =
      a.entity(QStringLiteral("button"), learnId, learnId,
               QCoreApplication::translate("Discovery", "Nauči kod %1").replace(kArg1, name));
  learn.set("command_topic", a.topics.command(k, QStringLiteral("learn")))
      .set("payload_press", "learn")
      .set("entity_category", "config")
      .set("qos", 1)
      .set("retain", false);
  a.add(QStringLiteral("button"), LineObject(k, "_learn"), learn);
  const QString resultId = a.lineId(k) + QStringLiteral("_learned");
  Object result =
      a.entity(QStringLiteral("event"), resultId, resultId,
               QCoreApplication::translate("Discovery", "Naučeni kod %1").replace(kArg1, name));
  result.set("state_topic", a.topics.command(k, QStringLiteral("learned")))
      .set("event_types", json::StringArray(LearnEventTypes()))
      // read only: Home Assistant takes no "config" for it
      .set("entity_category", "diagnostic");
  a.add(QStringLiteral("event"), LineObject(k, "_learned"), result);
}

// A line: a switch; a gate or a bell (a pulse line): a button whose press
// pulses it ("ON" ends as the pulse) and a binary sensor showing the pulse.
void AddLine(Announcement& a, int k) {
  const QString object = LineObject(k);
  if (!a.d.pulse[k]) {
    Object c = a.lineEntity(QStringLiteral("switch"), k);
    c.set("state_topic", a.topics.state(k))
        .set("command_topic", a.topics.command(k, QStringLiteral("set")))
        .set("payload_on", "ON")
        .set("payload_off", "OFF")
        .set("state_on", "ON")
        .set("state_off", "OFF")
        .set("qos", 1)
        .set("retain", false);
    a.add(QStringLiteral("switch"), object, c);
    return;
  }
  Object press = a.lineEntity(QStringLiteral("button"), k);
  press.set("command_topic", a.topics.command(k, QStringLiteral("set")))
      .set("payload_press", "ON")
      .set("qos", 1)
      .set("retain", false);
  a.add(QStringLiteral("button"), object, press);
  Object state = a.lineEntity(QStringLiteral("binary_sensor"), k, QStringLiteral("_state"));
  state.set("state_topic", a.topics.state(k)).set("payload_on", "ON").set("payload_off", "OFF");
  a.add(QStringLiteral("binary_sensor"), object, state);
}

// A device's health: a diagnostic binary sensor of class "problem" (ON: a
// problem) whose state is <prefix>/health's `key` other than `fine`.
void AddHealthSensor(Announcement& a, const QString& object, const QString& shown,
                     const QString& key, const QString& fine) {
  const QString id = a.node + u'_' + object;
  Object c = a.entity(QStringLiteral("binary_sensor"), id, id, shown);
  c.set("state_topic", a.topics.health())
      .set("value_template",
           QString(QStringLiteral("{{ 'OFF' if value_json.") + key + QStringLiteral(" == '") +
                   fine + QStringLiteral("' else 'ON' }}")))
      .set("payload_on", "ON")
      .set("payload_off", "OFF")
      .set("device_class", "problem")
      .set("entity_category", "diagnostic");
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
  Object c = a.entity(QStringLiteral("sensor"), id, id,
                      QCoreApplication::translate("Discovery", "Zadnji primljeni kod"));
  c.set("state_topic", a.topics.received())
      .set("value_template",
           "{{ (value_json.name if value_json.name is defined else value_json.code)[:255] }}")
      .set("json_attributes_topic", a.topics.received())
      .set("icon", "mdi:remote")
      .set("entity_category", "diagnostic");
  a.add(QStringLiteral("sensor"), QStringLiteral("last_code"), c);
}

// A remote's key: a trigger fires when <prefix>/received brings its code (a
// text that is only the start of it, from a code still arriving, fires
// none). Its subtype is the code's name, or the code where it has none.
void AddKeyTrigger(Announcement& a, const QByteArray& code) {
  const CodeText text = CodeAsText(code);
  const QString name = a.d.names.value(code);
  const Object trigger{
      {"automation_type", json::String(u"trigger")},
      {"topic", json::String(a.topics.received())},
      {"type", json::String(u"button_short_press")},
      {"subtype", json::String(name.isEmpty() ? KeyShown(text) : name)},
      {"value_template", json::String(u"{{ value_json.code }}")},
      {"payload", json::String(text.text)},
      {"qos", json::Number(1)},
      {"device", a.device},
      {"origin", a.origin},
  };
  a.add(QStringLiteral("device_automation"), KeyObject(code), trigger);
  if (!a.d.longPresses) return;
  // A long press and its end, on received/long (where "press" tells them).
  const std::pair<const char*, const char*> kHeld[] = {{"long", "button_long_press"},
                                                       {"long_release", "button_long_release"}};
  for (const auto& [press, type] : kHeld) {
    Object held = trigger;
    held.set("topic", a.topics.receivedLong())
        .set("type", type)
        .set("value_template",
             QString(QStringLiteral("{{ value_json.code if value_json.press == '") +
                     QLatin1String(press) + QStringLiteral("' else '' }}")));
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
  Object o;
  o.set("receiver", health.receiver).set("outputs", health.outputsWorking ? "working" : "failed");
  if (health.lircdConnected) o.set("lircd", *health.lircdConnected ? "connected" : "disconnected");
  return o.text();
}

CodeText CodeAsText(const QByteArray& code) {
  // Text (a lircd key such as "KEY_č daljinski") as that text; other bytes
  // each as its own character (Latin-1). The payloads escape the control
  // characters, '"' and '\\' (json_writer.h).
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
  return Object{{"event_type", json::String(u"learned")},
                {"learned", json::Bool(true)},
                {"code", json::String(text.text)},
                {"encoding", json::String(text.encoding)},
                {"stored", json::Bool(stored)}}
      .text();
}

QByteArray NotLearnedPayload(const QString& reason, const QString& text) {
  return Object{{"event_type", json::String(reason)},
                {"learned", json::Bool(false)},
                {"reason", json::String(reason)},
                {"message", json::String(text)}}
      .text();
}

QByteArray ReceivedPayload(const QByteArray& code, const QList<int>& lines, const QString& name,
                           const QString& press) {
  const CodeText text = CodeAsText(code);
  Object received{{"code", json::String(text.text)},
                  {"encoding", json::String(text.encoding)},
                  {"lines", json::NumberArray(lines)}};
  if (!name.isEmpty()) received.set("name", name);
  if (!press.isEmpty()) received.set("press", press);
  return received.text();
}

}  // namespace irlpt::mqtt
