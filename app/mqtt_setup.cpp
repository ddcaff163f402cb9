// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqtt_setup.h"

#include <QCoreApplication>

#include <QRandomGenerator>
#include <QSysInfo>

#include "module_loader.h"
#include "secret_file.h"

#ifndef IRLPT_VERSION
#define IRLPT_VERSION "0"
#endif

namespace irlpt {

namespace {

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

}  // namespace

MqttRun::~MqttRun() {
  // The connections to the engine go with this object (their context); the
  // link says goodbye to the broker as it goes.
  link_.reset();
}

std::unique_ptr<MqttRun> StartMqtt(mqtt::MqttOptions& options, Engine& engine,
                                   const QString& pageUrl) {
  if (!options.enabled()) return nullptr;
  MessageLog& log = engine.log();
  std::string error;
  const auto make = reinterpret_cast<mqtt::MakeLink>(
      LoadModuleEntry(mqtt::kModuleFile, mqtt::kModuleEntry, &error));
  if (!make) {
    Wipe(options.password);
    log.post(QCoreApplication::translate("MqttSetup", "MQTT ne radi: %1")
                 .arg(QString::fromStdString(error)));
    return nullptr;
  }
  mqtt::LinkSettings settings;
  settings.topics.prefix = QString::fromStdString(options.topic);
  if (options.discoveryOn()) settings.topics.discovery = QString::fromStdString(options.discovery);
  // A pulse line's config left from a run where it was a switch (or all of
  // them once discovery is off) is removed under the usual prefix.
  if (!options.discoveryOn()) settings.staleDiscovery = QStringLiteral("homeassistant");
  settings.device.name =
      options.name.empty() ? QSysInfo::machineHostName() : QString::fromStdString(options.name);
  settings.device.version = QStringLiteral(IRLPT_VERSION);
  settings.device.codes = KnownCodes(engine);
  settings.device.url = pageUrl;
  for (std::size_t k = 0; k < engine.settings().size() && k < settings.device.pulse.size(); ++k) {
    const ChannelSetting& s = engine.settings()[k];
    settings.device.lineNames << engine.lines().name(static_cast<int>(k));
    settings.device.pulse[k] = s.mode == LineMode::Pulse;
  }
  settings.broker = options.broker;
  settings.caFile = options.caFile;
  settings.user = options.user;
  settings.password = options.password;
  Wipe(options.password);
  // One broker, many irlpt: the id names this one, and a random part kept
  // for the run tells apart two with one prefix, or identical boards with
  // one host name and pid (containers), which would take over each other's
  // connection again and again.
  settings.clientId = "irlpt-" + settings.topics.nodeId().toStdString() + "-" +
                      QString::number(QRandomGenerator::system()->generate(), 16)
                          .rightJustified(8, u'0')
                          .toStdString();

  auto run = std::make_unique<MqttRun>();
  Lines& lines = engine.lines();
  Learner& learner = engine.learner();
  mqtt::LinkHooks hooks;
  hooks.message = [&log](const QString& text) { log.post(text); };
  hooks.lineRequested = [&lines](int k, bool on) {
    lines.request(k, on ? Lines::Request::On : Lines::Request::Off);
  };
  // A learn takes the next press of any button: never armed unannounced.
  // The newest request wins: a learn that waits (any face's) is replaced.
  hooks.learnRequested = [&learner, &log](int k) {
    if (learner.learn(k, Learner::Asker::Mqtt, Learner::IfBusy::Replace).isEmpty())
      log.post(QCoreApplication::translate(
                   "MqttSetup",
                   "MQTT: zatraženo je učenje koda za D%1; sljedeći kod s prijemnika "
                   "postaje kod kanala D%1 (pritisnite tipku daljinskog upravljača u "
                   "idućih %2 s; dotad tipke ne uključuju kanale)")
                   .arg(k)
                   .arg(Learner::kWaitMs / 1000));
  };
  // Any face's learn; its end comes back on D<k>/learned as any result does.
  hooks.learnCancelRequested = [&learner, &log](int k) {
    if (const QString refused = learner.cancel(k); !refused.isEmpty())
      log.post(QCoreApplication::translate("MqttSetup", "MQTT: D%1/learn CANCEL: %2")
                   .arg(k)
                   .arg(refused));
  };
  std::unique_ptr<mqtt::Link> link(make(settings, std::move(hooks)));
  Wipe(settings.password);
  mqtt::Link* l = link.get();
  run->setLink(std::move(link));
  QObject::connect(&lines, &Lines::changed, run.get(),
                   [l](int k, bool on) { l->setLineState(k, on); });
  for (int k = 0; k < kChannels; ++k) l->setLineState(k, lines.isOn(k));

  QObject::connect(&learner, &Learner::learned, run.get(),
                   [l, &engine](int k, const Code& code, bool stored) {
                     l->publishLearned(k, QByteArray::fromStdString(code), stored);
                     l->setKnownCodes(KnownCodes(engine));
                   });
  // A reload may bring codes of diode.dat and kanali.ini.
  QObject::connect(&engine, &Engine::reloaded, run.get(),
                   [l, &engine] { l->setKnownCodes(KnownCodes(engine)); });
  // The capture window learns into the table: its codes count once it is closed.
  QObject::connect(&engine.reception(), &Reception::portGivenBack, run.get(),
                   [l, &engine] { l->setKnownCodes(KnownCodes(engine)); });
  QObject::connect(&engine.reception(), &Reception::compared, run.get(),
                   [l](const Code& text, const QList<int>& matched) {
                     l->publishReceived(QByteArray::fromStdString(text), matched);
                   });
  QObject::connect(&learner, &Learner::notLearned, run.get(),
                   [l](int k, Learner::Failure why, const QString& text) {
                     l->publishNotLearned(k, Learner::FailureName(why), text);
                   });
  // A learn MQTT asked that waits when the link goes would have nobody to
  // answer.
  QObject::connect(run.get(), &QObject::destroyed, &learner,
                   [&learner] { learner.drop(Learner::Asker::Mqtt); });
  l->start();
  return run;
}

}  // namespace irlpt
