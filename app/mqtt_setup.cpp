#include "mqtt_setup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#ifndef IRLPT_VERSION
#define IRLPT_VERSION "0"
#endif

namespace irlpt {
namespace {

int quitPipe[2] = {-1, -1};

// With MQTT a stop by the system (SIGTERM, Ctrl+C) ends the program as its
// window does, so the broker hears "offline" from the program itself and
// not as its last will.
void QuitOnTermination() {
  if (quitPipe[0] >= 0 || ::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = [](int) {
    const char c = 'q';
    [[maybe_unused]] ssize_t n = ::write(quitPipe[1], &c, 1);
  };
  ::sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
}

}  // namespace

std::unique_ptr<mqtt::MqttBridge> StartMqtt(mqtt::MqttOptions& options, Form1& form1,
                                            const Module1& module1, MessageBoard& board,
                                            const QStringList& lineNames) {
  if (!options.enabled()) return nullptr;
  mqtt::MqttBridge::Config config;
  config.topics.prefix = QString::fromStdString(options.topic);
  if (options.discoveryOn()) config.topics.discovery = QString::fromStdString(options.discovery);
  config.lineNames = lineNames;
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
  QObject::connect(bridge.get(), &mqtt::MqttBridge::message, &board, &MessageBoard::post);
  QObject::connect(bridge.get(), &mqtt::MqttBridge::lineRequested, &form1, &Form1::SwitchLine);
  QObject::connect(&form1, &Form1::lineChanged, bridge.get(), &mqtt::MqttBridge::setLineState);
  for (int k = 0; k < kChannels; ++k) bridge->setLineState(k, module1.outputOn[k] != 0);
  QuitOnTermination();
  bridge->start();
  return bridge;
}

}  // namespace irlpt
