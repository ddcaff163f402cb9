// SPDX-License-Identifier: GPL-3.0-or-later
#include "http_setup.h"

#include <QCoreApplication>

#include "module_loader.h"
#include "secret_file.h"

namespace irlpt {
namespace {

QString OutputsDevice(const Options& o) {
  if (!o.relayBoard.empty()) return QString::fromStdString(o.relayBoard);
  if (!o.gpioChip.empty()) return QString::fromStdString(o.gpioChip);
  if (o.parallel == "sim") return QCoreApplication::translate("HttpSetup", "bez porta (sim)");
  return o.parallel.empty() ? QCoreApplication::translate("HttpSetup", "paralelni port 0x378")
                            : QString::fromStdString(o.parallel);
}

// The kind of device the lines drive and its name, for the page's header.
QString OutputsTitle(const Options& o) {
  if (!o.relayBoard.empty())
    return QCoreApplication::translate("HttpSetup", "relejna pločica %1")
        .arg(QString::fromStdString(o.relayBoard));
  if (!o.gpioChip.empty())
    return QCoreApplication::translate("HttpSetup", "GPIO linije čipa %1")
        .arg(QString::fromStdString(o.gpioChip));
  if (o.parallel == "sim")
    return QCoreApplication::translate("HttpSetup", "simulirani port (--parallel sim)");
  if (o.parallel.empty())
    return QCoreApplication::translate("HttpSetup", "paralelni port na adresi 0x378");
  return QCoreApplication::translate("HttpSetup", "paralelni port %1")
      .arg(QString::fromStdString(o.parallel));
}

}  // namespace

std::unique_ptr<HttpRun> StartHttp(Options& options, Engine& engine, const MqttRun* mqtt) {
  if (!options.http.enabled) return nullptr;
  std::string error;
  const auto make = reinterpret_cast<http::MakeWebFace>(
      LoadModuleEntry(http::kModuleFile, http::kModuleEntry, &error));
  if (!make) {
    Wipe(options.http.token);
    engine.log().post(QCoreApplication::translate("HttpSetup", "Web stranica (--http) ne radi: %1")
                          .arg(QString::fromStdString(error)));
    return nullptr;
  }
  http::WebSettings settings;
  settings.listen = options.http;
  Wipe(options.http.token);
  settings.receiverDevice =
      QString::fromStdString(options.lirc.empty() ? options.serial : options.lirc);
  settings.outputsDevice = OutputsDevice(options);
  settings.outputsTitle = OutputsTitle(options);
  if (mqtt) {
    settings.brokerUrl = QString::fromStdString(options.mqtt.url);
    settings.brokerConnected = [mqtt] { return mqtt->link().connected(); };
  }
  auto run = std::make_unique<HttpRun>(std::unique_ptr<http::WebFace>(make(engine, settings)));
  Wipe(settings.listen.token);
  return run;
}

}  // namespace irlpt
