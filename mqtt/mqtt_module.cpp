// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT module's entry (app/module.h): the bridge on the engine, set up
// from the command line (see app/mqtt_setup.h for what it does).
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSysInfo>

#include "engine.h"
#include "module.h"
#include "mqtt_bridge.h"
#include "mqtt_link.h"
#include "secret_file.h"

#ifndef IRLPT_VERSION
#define IRLPT_VERSION "0"
#endif

namespace {

using namespace irlpt;
using namespace irlpt::mqtt;

// The engine's known codes (KnownCodes) as the bridge announces them.
QList<QByteArray> AnnouncedCodes(Engine& engine) {
  QList<QByteArray> codes;
  for (const Code& code : engine.knownCodes().codes()) codes << QByteArray::fromStdString(code);
  return codes;
}

// Their names (kanali.ini's [names]).
QHash<QByteArray, QString> CodeNames(Engine& engine) {
  QHash<QByteArray, QString> names;
  const KnownCodes& known = engine.knownCodes();
  for (const Code& code : known.codes())
    if (const std::string name = known.name(code); !name.empty())
      names.insert(QByteArray::fromStdString(code), QString::fromStdString(name));
  return names;
}

// The engine's device health (DeviceHealth) as <prefix>/health says it.
Health HealthNow(const DeviceHealth& health) {
  Health h;
  switch (health.receiver()) {
    case DeviceHealth::ReceiverState::Receiving:
      h.receiver = QStringLiteral("receiving");
      break;
    case DeviceHealth::ReceiverState::Closed:
      h.receiver = QStringLiteral("closed");
      break;
    case DeviceHealth::ReceiverState::Lost:
      h.receiver = QStringLiteral("lost");
      break;
  }
  h.outputsWorking = health.outputsWorking();
  h.lircdConnected = health.lircdConnected();
  return h;
}

// What the lines drive, as Home Assistant's device model.
QString DeviceModel(const Options& o) {
  // (a HID board's relays are known only once it is open: its product name)
  if (o.hidRelayBoard) return QCoreApplication::translate("Discovery", "USB HID relejna pločica");
  if (!o.relayBoard.empty())
    return o.relays == 1
               ? QCoreApplication::translate("Discovery", "relejna pločica s jednim relejem")
               : QCoreApplication::translate("Discovery", "relejna pločica s %1 releja")
                     .arg(o.relays);
  if (!o.gpioChip.empty())
    return QCoreApplication::translate("Discovery", "GPIO čip %1")
        .arg(QString::fromStdString(o.gpioChip));
  if (o.parallel == "sim") return QCoreApplication::translate("Discovery", "simulirani port");
  return QCoreApplication::translate("Discovery", "paralelni port");
}

MqttBridge::Config BridgeConfig(const Options& program, Engine& engine, const QString& pageUrl) {
  const MqttOptions& options = program.mqtt;
  MqttBridge::Config config;
  config.topics.prefix = QString::fromStdString(options.topic);
  if (options.discoveryOn()) config.topics.discovery = QString::fromStdString(options.discovery);
  // A pulse line's config left from a run where it was a switch (or all of
  // them once discovery is off) is removed under the usual prefix.
  if (!options.discoveryOn()) config.staleDiscovery = QStringLiteral("homeassistant");
  config.device.name =
      options.name.empty() ? QSysInfo::machineHostName() : QString::fromStdString(options.name);
  config.device.version = QStringLiteral(IRLPT_VERSION);
  config.device.codes = AnnouncedCodes(engine);
  config.device.names = CodeNames(engine);
  config.device.url = pageUrl;
  config.device.model = DeviceModel(program);
  config.device.lircd = !program.lirc.empty();
  config.device.longPresses = engine.settings().wantsHold();
  for (std::size_t k = 0; k < engine.settings().size() && k < config.device.pulse.size(); ++k) {
    config.device.lineNames << engine.lines().name(static_cast<int>(k));
    config.device.pulse[k] = engine.settings()[k].mode == LineMode::Pulse;
  }
  return config;
}

// The password is taken from `options` (and wiped there).
MqttClient::Config ClientConfig(MqttOptions& options, const Topics& topics) {
  MqttClient::Config client;
  client.broker = options.broker;
  client.caFile = options.caFile;
  client.user = options.user;
  client.password = options.password;
  Wipe(options.password);
  // One broker, many irlpt: the id names this one, and a random part kept
  // for the run tells apart two with one prefix, or identical boards with
  // one host name and pid (containers), which would take over each other's
  // connection again and again.
  client.clientId = "irlpt-" + topics.nodeId().toStdString() + "-" +
                    QString::number(QRandomGenerator::system()->generate(), 16)
                        .rightJustified(8, u'0')
                        .toStdString();
  client.willTopic = topics.status().toStdString();
  return client;
}

// The bridge and its wiring to the engine; deleting it says goodbye to the
// broker.
class MqttFace : public Link {
 public:
  MqttFace(MqttClient::Config client, MqttBridge::Config config, Engine& engine)
      : engine_(engine),
        bridge_(std::move(client), std::move(config), engine.lines(), engine.learner()) {
    Learner& learner = engine.learner();
    MessageLog& log = engine.log();
    QObject::connect(&bridge_, &MqttBridge::message, &log,
                     qOverload<const QString&>(&MessageLog::post));
    QObject::connect(&learner, &Learner::learned, &bridge_,
                     [this](int k, const Code& code, bool stored) {
                       bridge_.publishLearned(k, QByteArray::fromStdString(code), stored);
                     });
    QObject::connect(&learner, &Learner::notLearned, &bridge_,
                     [this](int k, Learner::Failure why, const QString& text) {
                       bridge_.publishNotLearned(k, Learner::FailureName(why), text);
                     });
    QObject::connect(&engine.knownCodes(), &KnownCodes::changed, &bridge_,
                     [this] { bridge_.setCodes(AnnouncedCodes(engine_), CodeNames(engine_)); });
    QObject::connect(&engine.reception(), &Reception::codeReceived, &bridge_,
                     [this](const Code& text, const QList<int>& matched, bool compared) {
                       if (compared)
                         bridge_.publishReceived(
                             QByteArray::fromStdString(text), matched,
                             QString::fromStdString(engine_.knownCodes().name(text)));
                     });
    // Long presses, where kanali.ini asks for them.
    Reception& reception = engine.reception();
    const auto publishLong = [this](const Code& code, bool released) {
      QList<int> lines;
      const std::uint8_t bits = engine_.lines().holdLines(code);
      for (int k = 0; k < kChannels; ++k)
        if (bits >> k & 1u) lines << k;
      bridge_.publishLongPress(QByteArray::fromStdString(code), lines,
                               QString::fromStdString(engine_.knownCodes().name(code)), released);
    };
    QObject::connect(&reception, &Reception::longPress, &bridge_,
                     [publishLong](const Code& code) { publishLong(code, false); });
    QObject::connect(&reception, &Reception::longRelease, &bridge_,
                     [publishLong](const Code& code) { publishLong(code, true); });
    QObject::connect(&engine, &Engine::reloaded, &bridge_,
                     [this] { bridge_.setLongPresses(engine_.settings().wantsHold()); });
    // The devices' health is the engine's, retained on <prefix>/health; the
    // broker's connection is part of it.
    DeviceHealth& health = engine.health();
    bridge_.setHealth(HealthNow(health));
    QObject::connect(&health, &DeviceHealth::changed, &bridge_,
                     [this, &health] { bridge_.setHealth(HealthNow(health)); });
    const MqttClient& mqtt = bridge_.client();
    QObject::connect(&mqtt, &MqttClient::connected, &health,
                     [&health] { health.setBroker(DeviceHealth::Link::Up); });
    QObject::connect(&mqtt, &MqttClient::disconnected, &health,
                     [&health] { health.setBroker(DeviceHealth::Link::Down); });
    health.setBroker(DeviceHealth::Link::Down);  // until the client says it is connected
    bridge_.start();
  }
  // A learn MQTT asked that waits when the face goes would have nobody to
  // answer; the broker is no longer in use.
  ~MqttFace() override {
    engine_.learner().drop(Learner::Asker::Mqtt);
    engine_.health().setBroker(DeviceHealth::Link::Unused);
  }
  bool connected() const override { return bridge_.client().isConnected(); }
  int retryDelayMs() const override { return bridge_.client().retryDelayMs(); }

 private:
  Engine& engine_;
  MqttBridge bridge_;
};

}  // namespace

IRLPT_MODULE_ENTRY {
  MqttOptions& options = context.options.mqtt;
  MqttBridge::Config config = BridgeConfig(context.options, *context.engine, context.pageUrl);
  MqttClient::Config client = ClientConfig(options, config.topics);
  auto* face = new MqttFace(client, std::move(config), *context.engine);
  Wipe(client.password);
  return face;
}
