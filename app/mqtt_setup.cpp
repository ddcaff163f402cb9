#include "mqtt_setup.h"

#include <unistd.h>

#ifndef IRLPT_VERSION
#define IRLPT_VERSION "0"
#endif

namespace irlpt {

std::unique_ptr<mqtt::MqttBridge> StartMqtt(mqtt::MqttOptions& options, Engine& engine) {
  if (!options.enabled()) return nullptr;
  mqtt::MqttBridge::Config config;
  config.topics.prefix = QString::fromStdString(options.topic);
  if (options.discoveryOn()) config.topics.discovery = QString::fromStdString(options.discovery);
  for (const ChannelSetting& s : engine.settings()) config.lineNames << QString::fromStdString(s.name);
  config.version = QStringLiteral(IRLPT_VERSION);

  mqtt::MqttClient::Config client;
  client.broker = options.broker;
  client.caFile = options.caFile;
  client.user = options.user;
  client.password = options.password;
  mqtt::Wipe(options.password);
  // one broker, many irlpt: the id names this one and this process
  client.clientId = "irlpt-" + config.topics.nodeId().toStdString() + "-" +
                    std::to_string(::getpid());
  client.willTopic = config.topics.status().toStdString();

  auto bridge = std::make_unique<mqtt::MqttBridge>(std::move(client), std::move(config));
  mqtt::Wipe(client.password);
  mqtt::MqttBridge* b = bridge.get();
  Lines& lines = engine.lines();
  QObject::connect(b, &mqtt::MqttBridge::message, &engine.log(),
                   qOverload<const QString&>(&MessageLog::post));
  QObject::connect(b, &mqtt::MqttBridge::lineRequested, &lines, [&lines](int k, bool on) {
    lines.request(k, on ? Lines::Request::On : Lines::Request::Off);
  });
  QObject::connect(&lines, &Lines::changed, b, &mqtt::MqttBridge::setLineState);
  for (int k = 0; k < kChannels; ++k) b->setLineState(k, lines.isOn(k));

  Learner& learner = engine.learner();
  QObject::connect(b, &mqtt::MqttBridge::learnRequested, &learner, &Learner::learn);
  QObject::connect(&learner, &Learner::learned, b, [b](int k, const Code& code, bool stored) {
    b->publishLearned(k, QByteArray::fromStdString(code), stored);
  });
  QObject::connect(&learner, &Learner::notLearned, b,
                   [b](int k, Learner::Failure why, const QString& text) {
                     b->publishNotLearned(k, Learner::FailureName(why), text);
                   });
  // The learner outlives the bridge; a learn waiting when the bridge goes
  // would have nobody to answer.
  QObject::connect(b, &QObject::destroyed, &learner, &Learner::cancel);
  bridge->start();
  return bridge;
}

}  // namespace irlpt
