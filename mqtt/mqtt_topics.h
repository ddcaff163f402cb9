#pragma once
// The topics of one irlpt under its prefix, and Home Assistant's discovery
// messages for its lines.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "module1.h"  // kChannels: the eight lines D0-D7

namespace irlpt::mqtt {

struct Topics {
  QString prefix;     // e.g. irlpt/kitchen
  QString discovery;  // e.g. homeassistant; empty: no discovery

  QString line(int k) const { return prefix + QStringLiteral("/D%1").arg(k); }
  QString state(int k) const { return line(k) + QStringLiteral("/state"); }
  QString command(int k, const QString& leaf) const { return line(k) + u'/' + leaf; }
  QString status() const { return prefix + QStringLiteral("/status"); }
  // [a-zA-Z0-9_-] only, as discovery wants: each other character becomes
  // '_'. A prefix of letters, digits, '-' and '/' alone keeps just that (the
  // ids of earlier versions); any other also gets '_' and eight hex digits of
  // its SHA-256, so that distinct prefixes never share one.
  QString nodeId() const;
  // <discovery>/<component>/<node id>/d<k>/config
  QString discoveryConfig(const QString& component, int k) const;
  // Every config of this node, of any component and line, under `discovery`.
  QString discoveryPattern(const QString& discovery) const;
};

// A topic <prefix>/D<k>/<leaf> with k in 0..7 and a leaf of the given list;
// nothing for any other topic (D8, other prefixes, deeper levels).
struct LineTopic {
  int line;
  QString leaf;
};
std::optional<LineTopic> ParseLineTopic(const Topics& topics, const QString& topic,
                                        const QStringList& leaves);

// What Home Assistant is told of this irlpt and its lines.
struct DiscoveryDevice {
  QString name;     // the device's name (--mqtt-name, or the host name)
  QString version;  // irlpt's
  QStringList lineNames;           // the entities' names; missing ones are "D<k>"
  std::array<bool, 8> pulse = {};  // a pulse line: a button and its state
};

struct DiscoveryConfig {
  QString topic;
  QByteArray payload;
};

// The retained configs for Home Assistant's MQTT discovery: per line a
// switch, or for a pulse line a button that pulses it and a binary sensor
// showing its state; each with availability, the device and the origin.
std::vector<DiscoveryConfig> DiscoveryConfigs(const Topics& topics, const DiscoveryDevice& device);

// The result of a learn on D<k>/learned. A code learned:
//   {"learned":true,"code":"...","encoding":"utf-8"|"latin-1","stored":true|false}
// a code that is UTF-8 text as that text, any other with its bytes one per
// character U+0000..U+00FF (as the capture window shows them); none learned:
//   {"learned":false,"reason":"timeout","message":"..."}
QByteArray LearnedPayload(const QByteArray& code, bool stored);
QByteArray NotLearnedPayload(const QString& reason, const QString& text);

}  // namespace irlpt::mqtt
