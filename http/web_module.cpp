// SPDX-License-Identifier: GPL-3.0-or-later
// The web module's entry (web_link.h): the server on the engine.
#include <QHostAddress>
#include <type_traits>

#include "engine.h"
#include "web_link.h"
#include "web_server.h"

namespace {

using namespace irlpt;
using namespace irlpt::http;

class ServerFace : public WebFace {
 public:
  ServerFace(Engine& engine, WebSettings& settings) : server_(engine, settings) {}
  void outputsFailed() override { server_.outputsFailed(); }
  WebServer& server() { return server_; }

 private:
  WebServer server_;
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
