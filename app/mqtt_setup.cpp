// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqtt_setup.h"

#include <QCoreApplication>

#include "module_loader.h"
#include "secret_file.h"

namespace irlpt {

std::unique_ptr<MqttRun> StartMqtt(Options& options, Engine& engine, const QString& pageUrl) {
  if (!options.mqtt.enabled()) return nullptr;
  std::string error;
  const ModuleEntry entry = LoadModule(kMqttModuleFile, &error);
  if (!entry) {
    Wipe(options.mqtt.password);
    engine.log().post(QCoreApplication::translate("MqttSetup", "MQTT ne radi: %1")
                          .arg(QString::fromStdString(error)));
    return nullptr;
  }
  ModuleContext context(options, &engine);
  context.pageUrl = pageUrl;
  // (the MQTT module's entry makes an mqtt::Link, mqtt/mqtt_module.cpp)
  auto run = std::make_unique<MqttRun>(
      std::unique_ptr<mqtt::Link>(static_cast<mqtt::Link*>(entry(context))));
  Wipe(options.mqtt.password);
  return run;
}

}  // namespace irlpt
