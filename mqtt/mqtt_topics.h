// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The topics of one irlpt under its prefix, and Home Assistant's discovery
// messages for its lines.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "channel_table.h"  // kChannels: the eight lines D0-D7

namespace irlpt::mqtt {

struct Topics {
  QString prefix;     // e.g. irlpt/kitchen
  QString discovery;  // e.g. homeassistant; empty: no discovery

  QString line(int k) const { return prefix + QStringLiteral("/D") + QLatin1Char(LineDigit(k)); }
  QString state(int k) const { return line(k) + QStringLiteral("/state"); }
  QString command(int k, const QString& leaf) const { return line(k) + u'/' + leaf; }
  QString status() const { return prefix + QStringLiteral("/status"); }
  // Every code the matcher compared (not retained).
  QString received() const { return prefix + QStringLiteral("/received"); }
  // Long presses and their ends (only while kanali.ini asks for them).
  QString receivedLong() const { return prefix + QStringLiteral("/received/long"); }
  // The devices' health (retained), see HealthPayload.
  QString health() const { return prefix + QStringLiteral("/health"); }
  // [a-zA-Z0-9_-] only, as discovery wants: each other character becomes
  // '_'. A prefix of letters, digits, '-' and '/' alone keeps just that (the
  // ids of earlier versions); any other also gets '_' and eight hex digits of
  // its SHA-256, so that distinct prefixes never share one.
  QString nodeId() const;
  // <discovery>/<component>/<node id>/d<k>/config
  QString discoveryConfig(const QString& component, int k) const;
  // <discovery>/<component>/<node id>/<object>/config
  QString discoveryConfig(const QString& component, const QString& object) const;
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
  QString name;                    // the device's name (--mqtt-name, or the host name)
  QString version;                 // irlpt's
  QStringList lineNames;           // the entities' names: the engine's (Lines::name), all eight
  std::array<bool, 8> pulse = {};  // a pulse line: a button and its state
  // The codes announced as the remote's keys (device triggers): the learned
  // ones and those of kanali.ini, each once.
  QList<QByteArray> codes;
  // The page of this irlpt (configuration_url, origin.url); empty: none.
  QString url;
  // What the lines drive, as the device's model ("paralelni port"); empty: "irlpt".
  QString model;
  // The receiver is fed by lircd: its connection is an entity of its own.
  bool lircd = false;
  // The codes' names (kanali.ini's [names]): a named key's trigger has its
  // name as the subtype; a key without one its code.
  QHash<QByteArray, QString> names;
  // Long presses are told apart (kanali.ini asks for them): each code has
  // button_long_press and button_long_release triggers too.
  bool longPresses = false;
};

struct DiscoveryConfig {
  QString topic;
  QByteArray payload;
};

// The retained configs for Home Assistant's MQTT discovery: per line a
// switch, or for a pulse line a button that pulses it and a binary sensor
// showing its state; per line a button that asks for a learn and an event
// entity that shows its result; each with availability, the device and the
// origin. The devices' health as diagnostic binary sensors of class
// "problem" (on: a problem) on <prefix>/health: the receiver, the outputs,
// and lircd for a receiver it feeds; the last code received as a diagnostic
// sensor on <prefix>/received. Then a device trigger per code of
// device.codes, fired by <prefix>/received when its code is that code.
std::vector<DiscoveryConfig> DiscoveryConfigs(const Topics& topics, const DiscoveryDevice& device);

// The devices' health on <prefix>/health (retained):
//   {"receiver":"receiving"|"closed"|"lost","outputs":"working"|"failed",
//    "lircd":"connected"|"disconnected"}
// `lircd` only for a receiver fed by lircd (--lirc).
struct Health {
  QString receiver;  // receiving, closed, lost
  bool outputsWorking = true;
  std::optional<bool> lircdConnected;
};
QByteArray HealthPayload(const Health& health);

// A code as JSON text: UTF-8 text as that text ("utf-8"); any other with its
// bytes one per character U+0000..U+00FF ("latin-1", as the capture window
// shows them).
struct CodeText {
  QString text;
  QString encoding;
};
CodeText CodeAsText(const QByteArray& code);

// A key's name for people: the code's text, with a character that shows
// nothing (ESC, a control byte) as its \xNN (a trigger's subtype).
QString KeyShown(const CodeText& code);
// The discovery object of a key: its code's hash, since a code may hold any
// byte and an object id only [a-zA-Z0-9_-]. The same code, the same id, run
// after run.
QString KeyObject(const QByteArray& code);

// The event types of a learn's result (event_type on D<k>/learned).
QStringList LearnEventTypes();

// The result of a learn on D<k>/learned. A code learned (see CodeAsText):
//   {"event_type":"learned","learned":true,"code":"...","encoding":"utf-8"|"latin-1",
//    "stored":true|false}
// none learned:
//   {"event_type":"timeout","learned":false,"reason":"timeout","message":"..."}
// event_type makes the message an event of Home Assistant's event entity.
QByteArray LearnedPayload(const QByteArray& code, bool stored);
QByteArray NotLearnedPayload(const QString& reason, const QString& text);

// A code the matcher compared, on <prefix>/received:
//   {"code":"...","encoding":"utf-8"|"latin-1","lines":[3,5]}
// `lines`: the lines (0-7) it matched, none for an unknown code. A code with
// a name (kanali.ini's [names]) also has "name":"...". While long presses are
// told apart, `press` is added: "short" there; a long press and its end go
// to <prefix>/received/long as "long" and "long_release", with the lines the
// long press acts on.
QByteArray ReceivedPayload(const QByteArray& code, const QList<int>& lines,
                           const QString& name = {}, const QString& press = {});

}  // namespace irlpt::mqtt
