#include "mqtt_topics.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace irlpt::mqtt {

QString Topics::nodeId() const {
  QString id = prefix;
  bool replaced = false;
  for (QChar& c : id)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-') {
      c = u'_';
      replaced = true;
    }
  if (!replaced) return id;
  // kat1/soba and kat1_soba, kuća and kuča: one id would make them one
  // device, the second PC's configs replacing the first's. A hash of the
  // exact prefix keeps them apart, the same at every start.
  const QByteArray hash = QCryptographicHash::hash(prefix.toUtf8(), QCryptographicHash::Sha256);
  return id + u'_' + QString::fromLatin1(hash.toHex().left(8));
}

QString Topics::discoveryConfig(int k) const {
  return discovery + QStringLiteral("/switch/") + nodeId() + QStringLiteral("/d%1/config").arg(k);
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

QByteArray DiscoveryPayload(const Topics& topics, int k, const QString& name,
                            const QString& version) {
  const QString node = topics.nodeId();
  const QJsonObject device{
      {"identifiers", QJsonArray{node}},
      {"name", QStringLiteral("irlpt ") + topics.prefix},
      {"model", "irlpt"},
      {"sw_version", version},
  };
  const QJsonObject config{
      {"name", name},
      {"unique_id", node + QStringLiteral("_d%1").arg(k)},
      {"object_id", node + QStringLiteral("_d%1").arg(k)},
      {"state_topic", topics.state(k)},
      {"command_topic", topics.command(k, QStringLiteral("set"))},
      {"payload_on", "ON"},
      {"payload_off", "OFF"},
      {"state_on", "ON"},
      {"state_off", "OFF"},
      {"availability_topic", topics.status()},
      {"payload_available", "online"},
      {"payload_not_available", "offline"},
      {"qos", 1},
      {"retain", false},
      {"device", device},
  };
  return QJsonDocument(config).toJson(QJsonDocument::Compact);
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
