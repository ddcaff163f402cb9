#include "mqtt_setup.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSysInfo>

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
  // A pulse line's config left from a run where it was a switch (or all of
  // them once discovery is off) is removed under the usual prefix.
  if (!options.discoveryOn()) settings.staleDiscovery = QStringLiteral("homeassistant");
  settings.device.name = options.name.empty() ? QSysInfo::machineHostName()
                                              : QString::fromStdString(options.name);
  settings.device.version = QStringLiteral(IRLPT_VERSION);
  settings.device.lineNames = lineNames;
  for (int k = 0; k < kChannels; ++k)
    settings.device.pulse[k] = form1.settings[k].mode == LineMode::Pulse;
  settings.broker = options.broker;
  settings.caFile = options.caFile;
  settings.user = options.user;
  settings.password = options.password;
  mqtt::Wipe(options.password);
  // One broker, many irlpt: the id names this one, and a random part kept
  // for the run tells apart two with one prefix, or identical boards with
  // one host name and pid (containers), which would take over each other's
  // connection again and again.
  settings.clientId = "irlpt-" + settings.topics.nodeId().toStdString() + "-" +
                      QString::number(QRandomGenerator::system()->generate(), 16)
                          .rightJustified(8, u'0')
                          .toStdString();

  auto run = std::make_unique<MqttRun>();
  // learn: the learner lives as long as the link that asks it
  auto* learner = new CodeLearner(module1, codeFile, form1, run.get());
  mqtt::LinkHooks hooks;
  hooks.message = [&board](const QString& text) { board.post(text); };
  hooks.lineRequested = [&form1](int k, bool on) { form1.RequestLine(k, on); };
  // A learn takes the next press of any button: never armed unannounced.
  hooks.learnRequested = [learner, &board](int k) {
    learner->Learn(k);
    if (learner->waitingFor() == k)
      board.post(QStringLiteral("MQTT: zatraženo je učenje koda za D%1; sljedeći kod s prijemnika "
                                "postaje kod kanala D%1 (pritisnite tipku daljinskog upravljača u "
                                "idućih %2 s; dotad tipke ne uključuju kanale)")
                     .arg(k)
                     .arg(CodeLearner::kWaitMs / 1000));
  };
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
