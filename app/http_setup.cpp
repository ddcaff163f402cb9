#include "http_setup.h"

#include "module_loader.h"

namespace irlpt {
namespace {

QString OutputsDevice(const Options& o) {
  if (!o.relayBoard.empty()) return QString::fromStdString(o.relayBoard);
  if (!o.gpioChip.empty()) return QString::fromStdString(o.gpioChip);
  if (o.parallel == "sim") return QStringLiteral("bez porta (sim)");
  return o.parallel.empty() ? QStringLiteral("paralelni port 0x378")
                            : QString::fromStdString(o.parallel);
}

void WipeToken(Options& options) {
  ::explicit_bzero(options.http.token.data(), options.http.token.size());
  options.http.token.clear();
}

}  // namespace

std::unique_ptr<HttpRun> StartHttp(Options& options, Engine& engine, PortIo& port,
                                   const MqttRun* mqtt) {
  if (!options.http.enabled) return nullptr;
  std::string error;
  const auto make = reinterpret_cast<http::MakeWebFace>(
      LoadModuleEntry(http::kModuleFile, http::kModuleEntry, &error));
  if (!make) {
    WipeToken(options);
    engine.log().post(QStringLiteral("Web stranica (--http) ne radi: ") +
                      QString::fromStdString(error));
    return nullptr;
  }
  http::WebSettings settings;
  settings.listen = options.http;
  WipeToken(options);
  settings.receiverDevice =
      QString::fromStdString(options.lirc.empty() ? options.serial : options.lirc);
  settings.outputsDevice = OutputsDevice(options);
  if (mqtt) {
    settings.brokerUrl = QString::fromStdString(options.mqtt.url);
    settings.brokerConnected = [mqtt] { return mqtt->link().connected(); };
  }
  auto run = std::make_unique<HttpRun>(std::unique_ptr<http::WebFace>(make(engine, settings)));
  ::explicit_bzero(settings.listen.token.data(), settings.listen.token.size());
  http::WebFace* face = &run->face();
  QObject::connect(&port, &PortIo::message, run.get(), [face] { face->outputsFailed(); });
  return run;
}

}  // namespace irlpt
