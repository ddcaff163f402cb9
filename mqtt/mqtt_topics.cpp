#include "mqtt_topics.h"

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

std::vector<DiscoveryConfig> DiscoveryConfigs(const Topics& topics, const DiscoveryDevice& d) {
  const QString node = topics.nodeId();
  const QJsonObject device{
      {"identifiers", QJsonArray{node}},
      {"name", d.name},
      {"manufacturer", "irlpt"},
      {"model", "irlpt"},
      {"sw_version", d.version},
  };
  // Which program sent the config, for Home Assistant's log.
  const QJsonObject origin{{"name", "irlpt"}, {"sw", d.version}};
  std::vector<DiscoveryConfig> configs;
  for (int k = 0; k < kChannels; ++k) {
    const QString id = node + QStringLiteral("_d%1").arg(k);
    const QString name = k < d.lineNames.size() && !d.lineNames[k].isEmpty()
                             ? d.lineNames[k]
                             : QStringLiteral("D%1").arg(k);
    // object_id for Home Assistant before 2025.10, default_entity_id since:
    // the entity id stays switch.<node>_d<k> whatever the line is called.
    auto entity = [&](const QString& component, const QString& uniqueId) {
      return QJsonObject{
          {"name", name},
          {"unique_id", uniqueId},
          {"object_id", id},
          {"default_entity_id", component + u'.' + id},
          {"availability_topic", topics.status()},
          {"payload_available", "online"},
          {"payload_not_available", "offline"},
          {"device", device},
          {"origin", origin},
      };
    };
    auto add = [&](const QString& component, QJsonObject config) {
      configs.push_back({topics.discoveryConfig(component, k),
                         QJsonDocument(config).toJson(QJsonDocument::Compact)});
    };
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
  return configs;
}

QByteArray LearnedPayload(const QByteArray& code, bool stored) {
  // Text (a lircd key such as "KEY_č daljinski") as that text; other bytes
  // each as its own character (Latin-1). QJsonDocument escapes the control
  // characters, '"' and '\\'.
  const QString text = QString::fromUtf8(code);
  const bool utf8 = text.toUtf8() == code;
  const QJsonObject result{{"learned", true},
                           {"code", utf8 ? text : QString::fromLatin1(code)},
                           {"encoding", utf8 ? "utf-8" : "latin-1"},
                           {"stored", stored}};
  return QJsonDocument(result).toJson(QJsonDocument::Compact);
}

QByteArray NotLearnedPayload(const QString& reason, const QString& text) {
  const QJsonObject result{{"learned", false}, {"reason", reason}, {"message", text}};
  return QJsonDocument(result).toJson(QJsonDocument::Compact);
}

}  // namespace irlpt::mqtt
