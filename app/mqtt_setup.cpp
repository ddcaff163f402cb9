#include "mqtt_setup.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include "code_learner.h"

#ifndef IRLPT_VERSION
#define IRLPT_VERSION "0"
#endif

namespace irlpt {

std::unique_ptr<mqtt::MqttBridge> StartMqtt(mqtt::MqttOptions& options, Form1& form1,
                                            Module1& module1, CodeFile& codeFile,
                                            MessageBoard& board, const QStringList& lineNames) {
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
  // One broker, many irlpt: the id names this one, and a random part kept
  // for the run tells apart two with one prefix, or identical boards with
  // one host name and pid (containers), which would take over each other's
  // connection again and again.
  client.clientId = "irlpt-" + config.topics.nodeId().toStdString() + "-" +
                    QString::number(QRandomGenerator::system()->generate(), 16)
                        .rightJustified(8, u'0')
                        .toStdString();
  client.willTopic = config.topics.status().toStdString();

  auto bridge = std::make_unique<mqtt::MqttBridge>(std::move(client), std::move(config));
  mqtt::Wipe(client.password);
  QObject::connect(bridge.get(), &mqtt::MqttBridge::message, &board, &MessageBoard::post);
  QObject::connect(bridge.get(), &mqtt::MqttBridge::lineRequested, &form1, &Form1::RequestLine);
  QObject::connect(&form1, &Form1::lineChanged, bridge.get(), &mqtt::MqttBridge::setLineState);
  for (int k = 0; k < kChannels; ++k) bridge->setLineState(k, module1.outputOn[k] != 0);

  // learn: the learner lives as long as the bridge that asks it
  auto* learner = new CodeLearner(module1, codeFile, form1, bridge.get());
  QObject::connect(learner, &CodeLearner::message, &board, &MessageBoard::post);
  // A learn takes the next press of any button: never armed unannounced.
  MessageBoard* said = &board;
  QObject::connect(bridge.get(), &mqtt::MqttBridge::learnRequested, learner, [learner, said](int k) {
    learner->Learn(k);
    if (learner->waitingFor() == k)
      said->post(QStringLiteral("MQTT: zatraženo je učenje koda za D%1; sljedeći kod s prijemnika "
                                "postaje kod kanala D%1 (pritisnite tipku daljinskog upravljača u "
                                "idućih %2 s; dotad tipke ne uključuju kanale)")
                     .arg(k)
                     .arg(CodeLearner::kWaitMs / 1000));
  });
  mqtt::MqttBridge* b = bridge.get();
  QObject::connect(learner, &CodeLearner::learned, b, [b](int k, const Code& code, bool stored) {
    b->publishLearned(k, QByteArray::fromStdString(code), stored);
  });
  QObject::connect(learner, &CodeLearner::notLearned, b,
                   [b](int k, CodeLearner::Failure why, const QString& text) {
                     b->publishNotLearned(k, CodeLearner::FailureName(why), text);
                   });
  bridge->start();
  return bridge;
}

}  // namespace irlpt
