#include "mqtt_setup.h"

#include <unistd.h>

#include "module_loader.h"

#ifndef IRLPT_VERSION
#define IRLPT_VERSION "0"
#endif

namespace irlpt {

MqttRun::~MqttRun() {
  // The connections to the engine go with this object (their context); the
  // link says goodbye to the broker as it goes.
  link_.reset();
}

std::unique_ptr<MqttRun> StartMqtt(mqtt::MqttOptions& options, Engine& engine) {
  if (!options.enabled()) return nullptr;
  MessageLog& log = engine.log();
  std::string error;
  const auto make = reinterpret_cast<mqtt::MakeLink>(
      LoadModuleEntry(mqtt::kModuleFile, mqtt::kModuleEntry, &error));
  if (!make) {
    mqtt::Wipe(options.password);
    log.post(QStringLiteral("MQTT ne radi: ") + QString::fromStdString(error));
    return nullptr;
  }
  mqtt::LinkSettings settings;
  settings.topics.prefix = QString::fromStdString(options.topic);
  if (options.discoveryOn()) settings.topics.discovery = QString::fromStdString(options.discovery);
  for (const ChannelSetting& s : engine.settings())
    settings.lineNames << QString::fromStdString(s.name);
  settings.version = QStringLiteral(IRLPT_VERSION);
  settings.broker = options.broker;
  settings.caFile = options.caFile;
  settings.user = options.user;
  settings.password = options.password;
  mqtt::Wipe(options.password);
  // one broker, many irlpt: the id names this one and this process
  settings.clientId =
      "irlpt-" + settings.topics.nodeId().toStdString() + "-" + std::to_string(::getpid());

  auto run = std::make_unique<MqttRun>();
  Lines& lines = engine.lines();
  Learner& learner = engine.learner();
  mqtt::LinkHooks hooks;
  hooks.message = [&log](const QString& text) { log.post(text); };
  hooks.lineRequested = [&lines](int k, bool on) {
    lines.request(k, on ? Lines::Request::On : Lines::Request::Off);
  };
  hooks.learnRequested = [&learner](int k) { learner.learn(k); };
  std::unique_ptr<mqtt::Link> link(make(settings, std::move(hooks)));
  mqtt::Wipe(settings.password);
  mqtt::Link* l = link.get();
  run->setLink(std::move(link));
  QObject::connect(&lines, &Lines::changed, run.get(),
                   [l](int k, bool on) { l->setLineState(k, on); });
  for (int k = 0; k < kChannels; ++k) l->setLineState(k, lines.isOn(k));

  QObject::connect(&learner, &Learner::learned, run.get(),
                   [l](int k, const Code& code, bool stored) {
                     l->publishLearned(k, QByteArray::fromStdString(code), stored);
                   });
  QObject::connect(&learner, &Learner::notLearned, run.get(),
                   [l](int k, Learner::Failure why, const QString& text) {
                     l->publishNotLearned(k, Learner::FailureName(why), text);
                   });
  // A learn that waits when the link goes would have nobody to answer.
  QObject::connect(run.get(), &QObject::destroyed, &learner, &Learner::cancel);
  l->start();
  return run;
}

}  // namespace irlpt
