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

// The remote's keys worth announcing: each line's learned code (not the
// placeholder of a line never learned) and its codes= and off_codes= of
// kanali.ini, each once, in line order.
QList<QByteArray> KnownCodes(Engine& engine) {
  QList<QByteArray> codes;
  auto add = [&codes](const Code& code) {
    const QByteArray bytes = QByteArray::fromStdString(code);
    if (!bytes.isEmpty() && !codes.contains(bytes)) codes << bytes;
  };
  for (int k = 0; k < kChannels; ++k) {
    if (engine.table().codes[k] != kPlaceholderCode) add(engine.table().codes[k]);
    for (const Code& code : engine.settings()[k].codes) add(code);
    for (const Code& code : engine.settings()[k].offCodes) add(code);
  }
  return codes;
}

MqttBridge::Config BridgeConfig(const MqttOptions& options, Engine& engine,
                                const QString& pageUrl) {
  MqttBridge::Config config;
  config.topics.prefix = QString::fromStdString(options.topic);
  if (options.discoveryOn()) config.topics.discovery = QString::fromStdString(options.discovery);
  // A pulse line's config left from a run where it was a switch (or all of
  // them once discovery is off) is removed under the usual prefix.
  if (!options.discoveryOn()) config.staleDiscovery = QStringLiteral("homeassistant");
  config.device.name =
      options.name.empty() ? QSysInfo::machineHostName() : QString::fromStdString(options.name);
  config.device.version = QStringLiteral(IRLPT_VERSION);
  config.device.codes = KnownCodes(engine);
  config.device.url = pageUrl;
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
                       announceCodes();
                     });
    QObject::connect(&learner, &Learner::notLearned, &bridge_,
                     [this](int k, Learner::Failure why, const QString& text) {
                       bridge_.publishNotLearned(k, Learner::FailureName(why), text);
                     });
    // A reload may bring codes of diode.dat and kanali.ini.
    QObject::connect(&engine, &Engine::reloaded, &bridge_, [this] { announceCodes(); });
    // The capture window learns into the table: its codes count once it is closed.
    QObject::connect(&engine.reception(), &Reception::portGivenBack, &bridge_,
                     [this] { announceCodes(); });
    QObject::connect(&engine.reception(), &Reception::compared, &bridge_,
                     [this](const Code& text, const QList<int>& matched) {
                       bridge_.publishReceived(QByteArray::fromStdString(text), matched);
                     });
    // (Here the broker's connection will go to the engine's device health.)
    bridge_.start();
  }
  // A learn MQTT asked that waits when the face goes would have nobody to
  // answer.
  ~MqttFace() override { engine_.learner().drop(Learner::Asker::Mqtt); }
  bool connected() const override { return bridge_.client().isConnected(); }
  int retryDelayMs() const override { return bridge_.client().retryDelayMs(); }

 private:
  void announceCodes() { bridge_.setCodes(KnownCodes(engine_)); }

  Engine& engine_;
  MqttBridge bridge_;
};

}  // namespace

IRLPT_MODULE_ENTRY {
  MqttOptions& options = context.options.mqtt;
  MqttBridge::Config config = BridgeConfig(options, *context.engine, context.pageUrl);
  MqttClient::Config client = ClientConfig(options, config.topics);
  auto* face = new MqttFace(client, std::move(config), *context.engine);
  Wipe(client.password);
  return face;
}
