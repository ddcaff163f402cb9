// SPDX-License-Identifier: GPL-3.0-or-later
// The web module's entry (web_link.h): the server on the engine.
#include <QCoreApplication>
#include <QHostAddress>
#include <type_traits>

#include "engine.h"
#include "http_options.h"
#include "reload_report.h"
#include "secret_file.h"
#include "web_link.h"
#include "web_server.h"

namespace {

using namespace irlpt;
using namespace irlpt::http;

class ServerFace : public WebFace {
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

extern "C" __attribute__((visibility("default"))) WebFace* irlpt_make_web_face(
    Engine& engine, WebSettings& settings) {
  auto* face = new ServerFace(engine, settings);
  face->server().listen(QHostAddress(QString::fromStdString(settings.listen.address)),
                        settings.listen.port);
  return face;
}

static_assert(std::is_same_v<decltype(&irlpt_make_web_face), MakeWebFace>);
