// SPDX-License-Identifier: GPL-3.0-or-later
// The web module's entry (app/module.h): the server on the engine, set up
// from the command line.
#include <QCoreApplication>
#include <QHostAddress>
#include <type_traits>

#include "engine.h"
#include "http_options.h"
#include "module.h"
#include "reload_report.h"
#include "secret_file.h"
#include "web_link.h"
#include "web_server.h"

namespace {

using namespace irlpt;
using namespace irlpt::http;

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

// The face as the program holds it: deleting it ends the server. A listen
// that fails is said in the engine's log and the face stays (without a
// socket; one whose cause may heal, tried again until it works).
class ServerFace : public Module {
 public:
  ServerFace(Engine& engine, WebSettings& settings)
      : server_(engine, settings), tokenFile_(settings.listen.tokenFile) {
    // A reload (SIGHUP) reads the token file again: a token that leaked is
    // replaced without a restart.
    if (!tokenFile_.empty())
      QObject::connect(&engine, &Engine::reloading, &server_,
                       [this](ReloadReport& report) { reloadToken(report); });
  }
  WebServer& server() { return server_; }

 private:
  void reloadToken(ReloadReport& report) {
    const QString file = QString::fromStdString(tokenFile_);
    std::string token;
    if (const std::string error = ReadTokenFile(tokenFile_, token); !error.empty()) {
      report.refused(QCoreApplication::translate("WebModule", "%1, pa vrijedi dosadašnji ključ")
                         .arg(QString::fromStdString(error)));
      return;
    }
    const bool changed = server_.replaceToken(QByteArray::fromStdString(token));
    Wipe(token);
    report.reloaded(
        changed ? QCoreApplication::translate(
                      "WebModule", "pristupni ključ iz %1 (novi; dosadašnje prijave su završene)")
                      .arg(file)
                : QCoreApplication::translate("WebModule", "pristupni ključ iz %1 (bez promjena)")
                      .arg(file));
  }

  WebServer server_;
  std::string tokenFile_;
};

}  // namespace

IRLPT_MODULE_ENTRY {
  Options& options = context.options;
  WebSettings settings;
  settings.listen = options.http;
  Wipe(options.http.token);
  settings.receiverDevice = QString::fromStdString(!options.rc.empty()    ? options.rc
                                                   : options.lirc.empty() ? options.serial
                                                                          : options.lirc);
  settings.lircd = !options.lirc.empty();
  settings.outputsDevice = OutputsDevice(options);
  settings.outputsTitle = OutputsTitle(options);
  // Shown while MQTT runs (the engine's health says whether it does).
  if (options.mqtt.enabled()) settings.brokerUrl = QString::fromStdString(options.mqtt.url);
  auto* face = new ServerFace(*context.engine, settings);
  Wipe(settings.listen.token);
  face->server().listen(QHostAddress(QString::fromStdString(settings.listen.address)),
                        settings.listen.port);
  return face;
}
