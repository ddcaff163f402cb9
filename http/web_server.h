// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines over HTTP on the program's event loop: the page at /, the JSON
// API under /api/, the shapes of ESPHome's web server (its old per-line
// /switch/d<k>, and by name /switch/<name>, a pulse line as /button/…), and
// server-sent events at /api/events and (ESPHome's) /events.
// docs/openapi.json describes every route; in short:
//
//   GET  /api/lines                      all lines and the devices' status
//   GET  /api/lines/<k>                  one line
//   POST /api/lines/<k>                  {"state":"ON"|"OFF"|"TOGGLE"}, or the word alone
//   POST /api/lines/<k>/learn            arms the learner (202)
//   GET  /api/lines/<k>/learn            waiting, or the last result
//   DELETE /api/lines/<k>/learn          gives the wait up (any face's)
//   GET  /api/status                     devices and recent messages
//   GET  /api/events                     state, code, learn, message, status
//   GET  /events                         the same, name_id in state, and ESPHome's ping
//   GET  /switch/d<k>                    {"id":"switch-d<k>","value":..,"state":..}
//   POST /switch/d<k>/turn_on|turn_off|toggle
//   GET  /switch/<name>, POST /switch/<name>/turn_on|turn_off|toggle
//   GET  /button/d<k>|<name>, POST /button/d<k>|<name>/press   (a pulse line)
//
// Errors are {"error": text} with the status that fits. Qt HttpServer parses
// the requests; GuardedListener bounds them; Access decides who may ask; the
// route table (routes.h) finds the handler, each API area's in a file of its
// own (web_context.h); every answer and refusal is written in dispatch().
//
// A face of the engine like the windows and MQTT: a switch is
// Lines::request, the states follow Lines::changed, a learn is the engine's
// Learner (every face hears every result), the codes received follow
// Reception, the messages the MessageLog.

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <optional>

#include "access.h"
#include "answer.h"
#include "guarded_listener.h"
#include "routes.h"
#include "web_context.h"
#include "web_link.h"

namespace irlpt::http {

class WebServer : public QAbstractHttpServer {
  Q_OBJECT
 public:
  static constexpr qsizetype kMaxUrlBytes = 2048;
  static constexpr qsizetype kMaxHeaderBytes = 8 * 1024;
  static constexpr qsizetype kMaxBodyBytes = 4 * 1024;
  // A wrong token is answered this late, and said in the messages at most
  // once per kReportIntervalMs.
  static constexpr int kWrongTokenDelayMs = 1000;
  static constexpr int kReportIntervalMs = 60000;

  // `settings.listen.token` is taken (and wiped there).
  WebServer(Engine& engine, WebSettings& settings, QObject* parent = nullptr);

  // Listens, or says in the log why not (naming the address, in the user's
  // language). A cause that can heal by itself (MayHeal) is tried again with
  // back-off, from kFirstRetryMs to kMaxRetryMs, until it works, which is
  // said too.
  void listen(const QHostAddress& address, int port);
  // The address not (yet) on an interface: the network comes up after the
  // program at boot. The port in use: another program or irlpt ending.
  // Everything else (a privileged port, no IPv6) needs the user.
  static bool MayHeal(QAbstractSocket::SocketError error);
  static constexpr int kFirstRetryMs = 1000;
  static constexpr int kMaxRetryMs = 30000;

  // See Access::replaceToken.
  bool replaceToken(const QByteArray& token);

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  // Finds and runs the request's handler; every answer and refusal of it is
  // written here, the late one to a wrong token too.
  struct Headers;
  void dispatch(const QHttpServerRequest& request, const Headers& headers,
                QHttpServerResponder&& responder);
  std::optional<Answer> route(const QHttpServerRequest& request, const Headers& headers,
                              QHttpServerResponder& responder);
  // Throws the refusal of a verdict other than Allow.
  static void Refuse(Access::Verdict verdict);
  void wrongToken(const QHostAddress& from);
  void attemptListen();

  WebContext web_;
  Routes routes_;
  QByteArray token_;
  QElapsedTimer sinceReport_;
  int unreported_ = 0;
  QHostAddress address_;
  int port_ = 0;
  QTimer retry_;
  int retryMs_ = kFirstRetryMs;
  std::optional<QAbstractSocket::SocketError> failure_;  // the cause last said
};

}  // namespace irlpt::http
