#include "mqtt_setup.h"

#include <unistd.h>

#include <QCoreApplication>

#include "code_learner.h"
#include "module_loader.h"

#ifndef IRLPT_VERSION
#define IRLPT_VERSION "0"
#endif

namespace irlpt {

MqttRun::~MqttRun() {
  // The learner goes first: it may still answer through the link.
  qDeleteAll(children());
}

std::unique_ptr<MqttRun> StartMqtt(mqtt::MqttOptions& options, Form1& form1, Module1& module1,
                                   CodeFile& codeFile, MessageBoard& board,
                                   const QStringList& lineNames) {
  if (!options.enabled()) return nullptr;
  std::string error;
  const auto make = reinterpret_cast<mqtt::MakeLink>(
      LoadModuleEntry(mqtt::kModuleFile, mqtt::kModuleEntry, &error));
  if (!make) {
    mqtt::Wipe(options.password);
    board.post(QStringLiteral("MQTT ne radi: ") + QString::fromStdString(error));
    return nullptr;
  }
  mqtt::LinkSettings settings;
  settings.topics.prefix = QString::fromStdString(options.topic);
  if (options.discoveryOn()) settings.topics.discovery = QString::fromStdString(options.discovery);
  settings.lineNames = lineNames;
  settings.version = QStringLiteral(IRLPT_VERSION);
  settings.broker = options.broker;
  settings.caFile = options.caFile;
  settings.user = options.user;
  settings.password = options.password;
  mqtt::Wipe(options.password);
  // one broker, many irlpt: the id names this one and this process
  settings.clientId = "irlpt-" + settings.topics.nodeId().toStdString() + "-" +
                      std::to_string(::getpid());

  auto run = std::make_unique<MqttRun>();
  // learn: the learner lives as long as the link that asks it
  auto* learner = new CodeLearner(module1, codeFile, form1, run.get());
  mqtt::LinkHooks hooks;
  hooks.message = [&board](const QString& text) { board.post(text); };
  hooks.lineRequested = [&form1](int k, bool on) { form1.RequestLine(k, on); };
  hooks.learnRequested = [learner](int k) { learner->Learn(k); };
  std::unique_ptr<mqtt::Link> link(make(settings, std::move(hooks)));
  mqtt::Wipe(settings.password);
  mqtt::Link* l = link.get();
  run->setLink(std::move(link));
  QObject::connect(&form1, &Form1::lineChanged, run.get(),
                   [l](int k, bool on) { l->setLineState(k, on); });
  for (int k = 0; k < kChannels; ++k) l->setLineState(k, module1.outputOn[k] != 0);

  QObject::connect(learner, &CodeLearner::message, &board, &MessageBoard::post);
  QObject::connect(learner, &CodeLearner::learned, run.get(), [l](int k, const Code& code, bool stored) {
    l->publishLearned(k, QByteArray::fromStdString(code), stored);
  });
  QObject::connect(learner, &CodeLearner::notLearned, run.get(),
                   [l](int k, CodeLearner::Failure why, const QString& text) {
                     l->publishNotLearned(k, CodeLearner::FailureName(why), text);
                   });
  l->start();
  return run;
}

}  // namespace irlpt
