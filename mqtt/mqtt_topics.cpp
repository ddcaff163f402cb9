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
  return discovery + u'/' + component + u'/' + nodeId() + QStringLiteral("/d%1/config").arg(k);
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

// A key's name for people: the code's text, with a character that shows
// nothing (ESC, a control byte) as its \xNN.
QString Shown(const CodeText& code) {
  QString shown;
  for (QChar c : code.text)
    shown += c.isPrint() ? QString(c)
                         : QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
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

}  // namespace

std::vector<DiscoveryConfig> DiscoveryConfigs(const Topics& topics, const DiscoveryDevice& d) {
  const QString node = topics.nodeId();
  QJsonObject device{
      {"identifiers", QJsonArray{node}}, {"name", d.name},
      {"manufacturer", "irlpt"},         {"model", "irlpt"},
      {"sw_version", d.version},
  };
  // Which program sent the config, for Home Assistant's log.
  QJsonObject origin{{"name", "irlpt"}, {"sw", d.version}};
  if (!d.url.isEmpty()) {
    device["configuration_url"] = d.url;
    origin["url"] = d.url;
  }
  std::vector<DiscoveryConfig> configs;
  for (int k = 0; k < kChannels; ++k) {
    const QString id = node + QStringLiteral("_d%1").arg(k);
    const QString name = d.lineNames.value(k);
    // object_id for Home Assistant before 2025.10, default_entity_id since:
    // the entity id stays switch.<node>_d<k> whatever the line is called.
    // An entity of its own (the learn button, its result) has its own id
    // and name: `objectId`, `shown` (in the program's language; the ids,
    // topics and payloads never are).
    auto own = [&](const QString& component, const QString& uniqueId, const QString& objectId,
                   const QString& shown) {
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
    };
    auto entity = [&](const QString& component, const QString& uniqueId) {
      return own(component, uniqueId, id, name);
    };
    auto addAs = [&](const QString& component, const QString& object, const QJsonObject& config) {
      configs.push_back({topics.discoveryConfig(component, object),
                         QJsonDocument(config).toJson(QJsonDocument::Compact)});
    };
    auto add = [&](const QString& component, const QJsonObject& config) {
      addAs(component, QStringLiteral("d%1").arg(k), config);
    };
    // Learning from Home Assistant: a button asks (any payload but an empty
    // one starts a learn), an event entity shows each result as it comes
    // (a result is news, as on D<k>/learned, not a state to keep).
    {
      const QString learnId = id + QStringLiteral("_learn");
      QJsonObject learn = own(QStringLiteral("button"), learnId, learnId,
                              QCoreApplication::translate("Discovery", "Nauči kod %1").arg(name));
      learn["command_topic"] = topics.command(k, QStringLiteral("learn"));
      learn["payload_press"] = "learn";
      learn["entity_category"] = "config";
      learn["qos"] = 1;
      learn["retain"] = false;
      addAs(QStringLiteral("button"), QStringLiteral("d%1_learn").arg(k), learn);
      const QString resultId = id + QStringLiteral("_learned");
      QJsonObject result =
          own(QStringLiteral("event"), resultId, resultId,
              QCoreApplication::translate("Discovery", "Naučeni kod %1").arg(name));
      result["state_topic"] = topics.command(k, QStringLiteral("learned"));
      result["event_types"] = QJsonArray::fromStringList(LearnEventTypes());
      // read only: Home Assistant takes no "config" for it
      result["entity_category"] = "diagnostic";
      addAs(QStringLiteral("event"), QStringLiteral("d%1_learned").arg(k), result);
    }
    if (!d.pulse[k]) {
      QJsonObject c = entity(QStringLiteral("switch"), id);
      c["state_topic"] = topics.state(k);
      c["command_topic"] = topics.command(k, QStringLiteral("set"));
      c["payload_on"] = "ON";
      c["payload_off"] = "OFF";
      c["state_on"] = "ON";
      c["state_off"] = "OFF";
      c["qos"] = 1;
      c["retain"] = false;
      add(QStringLiteral("switch"), c);
      continue;
    }
    // A gate or a bell: a press pulses it ("ON" ends as the pulse), and its
    // state shows the pulse.
    QJsonObject press = entity(QStringLiteral("button"), id);
    press["command_topic"] = topics.command(k, QStringLiteral("set"));
    press["payload_press"] = "ON";
    press["qos"] = 1;
    press["retain"] = false;
    add(QStringLiteral("button"), press);
    QJsonObject state = entity(QStringLiteral("binary_sensor"), id + QStringLiteral("_state"));
    state["state_topic"] = topics.state(k);
    state["payload_on"] = "ON";
    state["payload_off"] = "OFF";
    add(QStringLiteral("binary_sensor"), state);
  }
  // The remote's keys: a trigger fires when <prefix>/received brings its code
  // (a text that is only the start of it, from a code still arriving, fires none).
  for (const QByteArray& code : d.codes) {
    const CodeText text = CodeAsText(code);
    const QJsonObject trigger{
        {"automation_type", "trigger"},
        {"topic", topics.received()},
        {"type", "button_short_press"},
        {"subtype", Shown(text)},
        {"value_template", "{{ value_json.code }}"},
        {"payload", text.text},
        {"qos", 1},
        {"device", device},
        {"origin", origin},
    };
    configs.push_back({topics.discoveryConfig(QStringLiteral("device_automation"), KeyObject(code)),
                       QJsonDocument(trigger).toJson(QJsonDocument::Compact)});
    if (!d.longPresses) continue;
    const std::pair<const char*, const char*> kHeld[] = {{"long", "button_long_press"},
                                                         {"long_release", "button_long_release"}};
    for (const auto& [press, type] : kHeld) {
      QJsonObject held = trigger;
      held["topic"] = topics.receivedLong();
      held["type"] = type;
      held["value_template"] =
          QStringLiteral("{{ value_json.code if value_json.press == '%1' else '' }}").arg(press);
      configs.push_back({topics.discoveryConfig(QStringLiteral("device_automation"),
                                                KeyObject(code) + u'_' + QLatin1String(press)),
                         QJsonDocument(held).toJson(QJsonDocument::Compact)});
    }
  }
  return configs;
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

QByteArray ReceivedPayload(const QByteArray& code, const QList<int>& lines, const QString& press) {
  const CodeText text = CodeAsText(code);
  QJsonArray matched;
  for (int k : lines) matched.append(k);
  QJsonObject received{{"code", text.text}, {"encoding", text.encoding}, {"lines", matched}};
  if (!press.isEmpty()) received["press"] = press;
  return QJsonDocument(received).toJson(QJsonDocument::Compact);
}

}  // namespace irlpt::mqtt
