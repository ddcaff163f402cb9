// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eight lines on MQTT: retained D<k>/state messages, D<k>/set commands,
// the status topic and Home Assistant discovery.
//
// The bridge keeps no state of the lines: a command is Lines::request (ON,
// OFF or TOGGLE, core/), each Lines::changed is published, and every state
// it publishes is Lines::isOn. A command that switches nothing (ON for a
// line already on) publishes the state again: the asker gets an answer.
// A message on D<k>/learn (any payload of 1 to kMaxPayload bytes; an empty
// one clears a retained message and is ignored) is a learn of the engine's
// Learner for MQTT, the payload CANCEL a cancel of whatever learn waits for
// line k; the learner's answer (also to a cancel, and to any face's learn)
// comes back through publishLearned / publishNotLearned onto D<k>/learned
// (QoS 1, not retained).
// With discovery, the configs of this node under the discovery prefix
// that this run does not announce (a line whose kind changed; all of them
// once discovery is turned off) are removed with an empty retained message,
// and Home Assistant's "online" on <discovery>/status (it restarted) brings
// the configs and states again.
// Every code the matcher compares goes to <prefix>/received; the known ones
// (setCodes) are announced as device triggers.
// An "offline" that arrives on the status topic while connected is a stale
// last will of an earlier connection: "online" is published again. An
// "online" that is not the copy of our own is another client on this prefix
// (a second irlpt): said once. Our own "online" that does not come back
// within kOwnOnlineWaitMs of subscribing means the broker withholds our
// topics although it granted the subscriptions (mosquitto's acl_file with a
// user who may only write does that, and no refusal ever comes): said once.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <map>

#include "mqtt_client.h"
#include "mqtt_topics.h"

namespace irlpt {
class Learner;
class Lines;
}  // namespace irlpt

namespace irlpt::mqtt {

class MqttBridge : public QObject {
  Q_OBJECT
 public:
  struct Config {
    Topics topics;
    DiscoveryDevice device;
    // With discovery off: the prefix under which this node's configs of an
    // earlier run are removed (empty: none).
    QString staleDiscovery;
  };
  // After Home Assistant's "online" (it restarted), states and configs go
  // again after a random delay up to this, so that many irlpt do not answer
  // at once.
  static constexpr int kRepublishMaxMs = 2500;
  // Ignored commands are reported at most this often.
  static constexpr int kReportIntervalMs = 60000;
  // A broker on the other side of the world answers well within this.
  static constexpr int kOwnOnlineWaitMs = 5000;

  // `lines` and `learner` (the engine's) must outlive the bridge.
  MqttBridge(MqttClient::Config client, Config config, Lines& lines, Learner& learner,
             QObject* parent = nullptr);
  // A clean exit: a retained "offline", then the connection is closed.
  ~MqttBridge() override;

  void start() { client_.start(); }
  MqttClient& client() { return client_; }
  const MqttClient& client() const { return client_; }

  // The result of a learn for line k (see LearnedPayload); lost when the
  // broker is away at that moment (the code is kept all the same).
  void publishLearned(int k, const QByteArray& code, bool stored);
  void publishNotLearned(int k, const QString& reason, const QString& text);
  // A code the matcher compared, the lines it matched and its name (none:
  // empty), on <prefix>/received (not retained: a press is news).
  void publishReceived(const QByteArray& code, const QList<int>& lines, const QString& name = {});
  // The codes announced as the remote's keys or their names changed (a
  // learn, a reload): the triggers of new ones and of those renamed are
  // published, those of codes gone removed.
  void setCodes(const QList<QByteArray>& codes, const QHash<QByteArray, QString>& names = {});
  // The devices' health, retained on <prefix>/health (HealthPayload; lircd's
  // connection only where the device has lircd, DiscoveryDevice::lircd): sent
  // when it differs from the last, and again at each connection.
  void setHealth(Health health);
  // Long presses told apart or not (a reload): their triggers follow.
  void setLongPresses(bool on);
  // A long press of `code` (the lines it acts on, its name), or its end, on
  // <prefix>/received/long.
  void publishLongPress(const QByteArray& code, const QList<int>& lines, const QString& name,
                        bool released);

 signals:
  void message(const QString& text);

 private:
  using Handler = std::function<void(int k, const QByteArray& payload)>;
  void connected();
  // The triggers again after a change of the codes or long presses.
  void announceTriggers();
  void received(const QString& topic, const QByteArray& payload, bool retained);
  void onSet(int k, const QByteArray& payload);
  void onLearn(int k);
  void onLearnCancel(int k);
  void ignored(const QString& topic, const QString& why);
  void publishState(int k);
  void publishOnline();
  void publishDiscoveryAndStates();
  // Our own "online" did not come back: the broker withholds our topics.
  void topicsWithheld();
  // A config of this node under `under`: true (handled) for one it no
  // longer announces, which is removed, and for the rest of its own.
  bool ownConfig(const QString& topic, const QByteArray& payload, bool retained);

  MqttClient client_;
  Config config_;
  Lines& lines_;
  Learner& learner_;
  // <prefix>/D<k>/<leaf>: what each leaf does; a further command is one more entry.
  std::map<QString, Handler> commands_;
  QElapsedTimer sinceReport_;
  QHash<QString, QByteArray> announced_;  // this run's config topics and their payloads
  QByteArray health_;                     // <prefix>/health's payload; empty: none yet
  QString cleanUnder_;                    // the discovery prefix whose stale configs are removed
  QTimer republish_;
  int unreported_ = 0;
  int ownOnlineComing_ = 0;  // our "online"s whose copies the broker has yet to send back
  bool otherOnlineSaid_ = false;
  QTimer ownOnlineWait_;  // from subscribing until our "online" is back
  bool withheldSaid_ = false;
};

}  // namespace irlpt::mqtt
