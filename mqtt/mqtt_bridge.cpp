// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqtt_bridge.h"

#include <QCoreApplication>

#include <QRandomGenerator>

#include "learner.h"
#include "lines.h"

namespace irlpt::mqtt {

namespace {

// No command is longer: a 100 MB message is not copied to be refused.
MqttClient::Config Bounded(MqttClient::Config client) {
  client.maxPayload = static_cast<int>(kMaxPayload);
  return client;
}

}  // namespace

MqttBridge::MqttBridge(MqttClient::Config client, Config config, Lines& lines, Learner& learner,
                       QObject* parent)
    : QObject(parent),
      client_(Bounded(std::move(client))),
      config_(std::move(config)),
      lines_(lines),
      learner_(learner) {
  commands_[QStringLiteral("set")] = [this](int k, const QByteArray& p) { onSet(k, p); };
  // Any payload but an empty one: a dashboard button may send what it likes,
  // and an empty message is how a retained one is cleared (the broker passes
  // the clearing on to us as an empty message that is not retained).
  commands_[QStringLiteral("learn")] = [this](int k, const QByteArray& p) {
    if (p.isEmpty())
      ignored(config_.topics.command(k, QStringLiteral("learn")),
              QCoreApplication::translate(
                  "MqttBridge", "prazna poruka ne pokreće učenje: tako se briše zadržana poruka"));
    else if (p == kCancelPayload)
      onLearnCancel(k);
    else
      onLearn(k);
  };
  connect(&lines_, &Lines::changed, this, [this](int k, bool) { publishState(k); });
  connect(&client_, &MqttClient::connected, this, &MqttBridge::connected);
  connect(&client_, &MqttClient::messageReceived, this, &MqttBridge::received);
  connect(&client_, &MqttClient::message, this, &MqttBridge::message);
  cleanUnder_ =
      config_.topics.discovery.isEmpty() ? config_.staleDiscovery : config_.topics.discovery;
  if (!config_.topics.discovery.isEmpty())
    for (const DiscoveryConfig& c : DiscoveryConfigs(config_.topics, config_.device))
      announced_.insert(c.topic, c.payload);
  republish_.setSingleShot(true);
  connect(&republish_, &QTimer::timeout, this, &MqttBridge::publishDiscoveryAndStates);
  ownOnlineWait_.setSingleShot(true);
  ownOnlineWait_.setInterval(kOwnOnlineWaitMs);
  connect(&ownOnlineWait_, &QTimer::timeout, this, &MqttBridge::topicsWithheld);
  connect(&client_, &MqttClient::disconnected, &ownOnlineWait_, &QTimer::stop);
}

MqttBridge::~MqttBridge() { client_.closeWith(config_.topics.status(), "offline"); }

void MqttBridge::connected() {
  const Topics& t = config_.topics;
  for (const auto& [leaf, handler] : commands_)
    client_.subscribe(t.prefix + QStringLiteral("/+/") + leaf);
  // The last will of an earlier connection on this prefix (this irlpt before
  // a power cut, whose connection the broker drops only at its keep-alive)
  // may come after our "online": we answer it (see received). QoS 0: the
  // broker's copies of our own status need no acknowledgement, so none is
  // still on its way when the connection is closed at exit.
  client_.subscribe(t.status(), 0);
  // before our own configs go, so that the broker's retained ones come first
  if (!cleanUnder_.isEmpty()) client_.subscribe(t.discoveryPattern(cleanUnder_));
  if (!t.discovery.isEmpty()) client_.subscribe(t.discovery + QStringLiteral("/status"));
  ownOnlineComing_ = 0;
  publishOnline();
  if (ownOnlineComing_ > 0 && !withheldSaid_) ownOnlineWait_.start();
  publishDiscoveryAndStates();
}

void MqttBridge::topicsWithheld() {
  const Topics& t = config_.topics;
  // A refused subscription has been said already, with its own advice.
  if (!client_.isConnected() || withheldSaid_ || client_.refused(t.status())) return;
  // A broker that has not even answered the subscriptions is slow, or hangs:
  // not one that withholds.
  if (client_.grantsAwaited()) return ownOnlineWait_.start();
  withheldSaid_ = true;
  QString topics = t.prefix + QStringLiteral("/#");
  if (!t.discovery.isEmpty())
    topics += QStringLiteral(", ") + t.discovery + QStringLiteral("/status");
  emit message(QCoreApplication::translate(
                   "MqttBridge",
                   "MQTT poslužitelj %1 prihvatio je pretplate, ali irlpt ne dobiva poruke s "
                   "tema %2 (korisnik: %3): vlastiti \"online\" na %4 nije se vratio ni za %5 s. "
                   "ACL poslužitelja (npr. mosquittov acl_file) tom korisniku vjerojatno dopušta "
                   "samo pisanje, pa naredbe (D<k>/set, D<k>/learn) ne stižu do irlpt; dopustite "
                   "mu i čitanje tih tema (npr. topic readwrite %6/#)")
                   .arg(client_.brokerName(), topics, client_.userName(), t.status(),
                        QString::number(kOwnOnlineWaitMs / 1000), t.prefix));
}

void MqttBridge::publishDiscoveryAndStates() {
  if (!config_.topics.discovery.isEmpty())
    for (const DiscoveryConfig& c : DiscoveryConfigs(config_.topics, config_.device))
      client_.publish(c.topic, c.payload, true);
  for (int k = 0; k < kChannels; ++k) publishState(k);
  if (!health_.isEmpty()) client_.publish(config_.topics.health(), health_, true);
}

bool MqttBridge::ownConfig(const QString& topic, const QByteArray& payload, bool retained) {
  if (cleanUnder_.isEmpty() || !topic.startsWith(cleanUnder_ + u'/')) return false;
  const QStringList levels = topic.mid(cleanUnder_.size() + 1).split(u'/');
  if (levels.size() != 4 || levels[1] != config_.topics.nodeId() || levels[3] != u"config")
    return false;
  // Only what the broker kept from before: a live one is our own (or news).
  if (retained && !payload.isEmpty() && !announced_.contains(topic))
    client_.publish(topic, "", true);
  return true;
}

void MqttBridge::publishOnline() {
  if (client_.publish(config_.topics.status(), "online", true)) ++ownOnlineComing_;
}

void MqttBridge::publishState(int k) {
  client_.publish(config_.topics.state(k), lines_.isOn(k) ? "ON" : "OFF", true);
}

void MqttBridge::publishLearned(int k, const QByteArray& code, bool stored) {
  client_.publish(config_.topics.command(k, QStringLiteral("learned")),
                  LearnedPayload(code, stored), false);
}

void MqttBridge::publishNotLearned(int k, const QString& reason, const QString& text) {
  client_.publish(config_.topics.command(k, QStringLiteral("learned")),
                  NotLearnedPayload(reason, text), false);
}

void MqttBridge::publishReceived(const QByteArray& code, const QList<int>& lines,
                                 const QString& name) {
  client_.publish(config_.topics.received(),
                  ReceivedPayload(code, lines, name,
                                  config_.device.longPresses ? QStringLiteral("short") : QString()),
                  false);
}

void MqttBridge::publishLongPress(const QByteArray& code, const QList<int>& lines,
                                  const QString& name, bool released) {
  client_.publish(
      config_.topics.receivedLong(),
      ReceivedPayload(code, lines, name,
                      released ? QStringLiteral("long_release") : QStringLiteral("long")),
      false);
}

void MqttBridge::setCodes(const QList<QByteArray>& codes, const QHash<QByteArray, QString>& names) {
  if (codes == config_.device.codes && names == config_.device.names) return;
  config_.device.codes = codes;
  config_.device.names = names;
  announceTriggers();
}

void MqttBridge::setLongPresses(bool on) {
  if (on == config_.device.longPresses) return;
  config_.device.longPresses = on;
  announceTriggers();
}

void MqttBridge::announceTriggers() {
  if (config_.topics.discovery.isEmpty()) return;
  QHash<QString, QByteArray> now;
  for (DiscoveryConfig& c : DiscoveryConfigs(config_.topics, config_.device)) {
    if (announced_.value(c.topic) != c.payload) client_.publish(c.topic, c.payload, true);
    now.insert(c.topic, std::move(c.payload));
  }
  for (auto c = announced_.cbegin(); c != announced_.cend(); ++c)
    if (!now.contains(c.key())) client_.publish(c.key(), "", true);
  announced_ = std::move(now);
}

void MqttBridge::setHealth(Health health) {
  if (!config_.device.lircd)
    health.lircdConnected.reset();
  else if (!health.lircdConnected)
    health.lircdConnected = false;
  const QByteArray payload = HealthPayload(health);
  if (payload == health_) return;
  health_ = payload;
  client_.publish(config_.topics.health(), health_, true);
}

void MqttBridge::received(const QString& topic, const QByteArray& payload, bool retained) {
  if (ownConfig(topic, payload, retained)) return;
  if (!config_.topics.discovery.isEmpty() &&
      topic == config_.topics.discovery + QStringLiteral("/status")) {
    // Home Assistant (re)started: a broker without persistence has lost
    // the retained configs and states; one with it loses nothing by this.
    if (!retained && payload == "online" && !republish_.isActive())
      republish_.start(500 + QRandomGenerator::global()->bounded(kRepublishMaxMs - 500));
    return;
  }
  if (topic == config_.topics.status()) {
    // A retained one is what was there before our "online", which follows it.
    if (retained) return;
    if (payload == "offline") publishOnline();
    // The broker sends our own back in order: one more is someone else's.
    if (payload == "online" && ownOnlineComing_ > 0) {
      --ownOnlineComing_;
      ownOnlineWait_.stop();
    } else if (payload == "online" && !otherOnlineSaid_) {
      otherOnlineSaid_ = true;
      emit message(
          QCoreApplication::translate("MqttBridge",
                                      "MQTT: drugi klijent objavio je \"online\" na %1: radi li "
                                      "još jedan irlpt s istim prefiksom? Oba bi slušala iste "
                                      "naredbe; zadajte svakom svoj prefiks (--mqtt-topic)")
              .arg(topic));
    }
    return;
  }
  const auto leaves = [this] {
    QStringList l;
    for (const auto& [leaf, handler] : commands_) l << leaf;
    return l;
  }();
  const std::optional<LineTopic> line = ParseLineTopic(config_.topics, topic, leaves);
  if (!line) {
    ignored(topic, QCoreApplication::translate("MqttBridge", "nepoznata tema"));
    return;
  }
  // A retained command would switch the line (or start learning) at every
  // reconnect.
  if (retained) {
    ignored(topic, QCoreApplication::translate("MqttBridge", "zadržana (retained) naredba"));
    return;
  }
  if (static_cast<std::size_t>(payload.size()) > kMaxPayload) {
    ignored(
        topic,
        QCoreApplication::translate("MqttBridge", "sadržaj dulji od %1 bajtova").arg(kMaxPayload));
    return;
  }
  commands_.at(line->leaf)(line->line, payload);
}

void MqttBridge::onSet(int k, const QByteArray& payload) {
  const std::optional<Command> c =
      ParseCommand(std::string_view(payload.constData(), static_cast<std::size_t>(payload.size())));
  if (!c) {
    ignored(config_.topics.command(k, QStringLiteral("set")),
            QCoreApplication::translate("MqttBridge", "sadržaj nije ON, OFF ni TOGGLE"));
    return;
  }
  const Lines::Request request = *c == Command::Toggle ? Lines::Request::Toggle
                                 : *c == Command::On   ? Lines::Request::On
                                                       : Lines::Request::Off;
  const bool was = lines_.isOn(k);
  lines_.request(k, request);
  // A switch is published as Lines::changed; nothing switched, the asker
  // still gets an answer.
  if (lines_.isOn(k) == was) publishState(k);
}

// A learn takes the next press of any button: never armed unannounced.
// The newest request wins: a learn that waits (any face's) is replaced.
void MqttBridge::onLearn(int k) {
  if (learner_.learn(k, Learner::Asker::Mqtt, Learner::IfBusy::Replace).isEmpty())
    emit message(QCoreApplication::translate(
                     "MqttSetup",
                     "MQTT: zatraženo je učenje koda za D%1; sljedeći kod s prijemnika "
                     "postaje kod kanala D%1 (pritisnite tipku daljinskog upravljača u "
                     "idućih %2 s; dotad tipke ne uključuju kanale)")
                     .arg(k)
                     .arg(Learner::kWaitMs / 1000));
}

// Any face's learn; its end comes back on D<k>/learned as any result does.
void MqttBridge::onLearnCancel(int k) {
  if (const QString refused = learner_.cancel(k); !refused.isEmpty())
    emit message(
        QCoreApplication::translate("MqttSetup", "MQTT: D%1/learn CANCEL: %2").arg(k).arg(refused));
}

void MqttBridge::ignored(const QString& topic, const QString& why) {
  if (sinceReport_.isValid() && sinceReport_.elapsed() < kReportIntervalMs) {
    ++unreported_;
    return;
  }
  // The topic comes from outside: printable characters only, not too long.
  QString shown;
  for (QChar c : topic.left(120)) shown += c.isPrint() ? c : u'?';
  QString text =
      QCoreApplication::translate("MqttBridge",
                                  "MQTT: zanemarena naredba na %1 (%2); očekuje se ON, OFF ili "
                                  "TOGGLE na %3/D0/set … D7/set, ili poruka od 1 do %4 bajtova na "
                                  "%3/D0/learn … D7/learn")
          .arg(shown, why, config_.topics.prefix)
          .arg(kMaxPayload);
  if (unreported_ > 0)
    text += QCoreApplication::translate("MqttBridge", " (još %1 zanemarenih od prošle poruke)")
                .arg(unreported_);
  unreported_ = 0;
  sinceReport_.start();
  emit message(text);
}

}  // namespace irlpt::mqtt
