#pragma once
// The lines over HTTP on the program's event loop: the page at /, the JSON
// API under /api/, the per-line shape /switch/d<k> that existing REST
// clients speak, and server-sent events at /api/events (and /events).
//
//   GET  /api/lines                      all lines and the devices' status
//   GET  /api/lines/<k>                  one line
//   POST /api/lines/<k>                  {"state":"ON"|"OFF"|"TOGGLE"}
//   POST /api/lines/<k>/learn            arms the learner (202)
//   GET  /api/lines/<k>/learn            waiting, or the last result
//   DELETE /api/lines/<k>/learn          gives the wait up
//   GET  /api/status                     devices and recent messages
//   GET  /api/events                     state, code, learn, message, status
//   GET  /switch/d<k>                    {"id":"switch-d<k>","value":..,"state":..}
//   POST /switch/d<k>/turn_on|turn_off|toggle
//
// Errors are {"error": text} with the status that fits. Qt HttpServer parses
// the requests; GuardedListener bounds them; Access decides who may ask.

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <map>
#include <optional>

#include "access.h"
#include "event_streams.h"
#include "guarded_listener.h"
#include "line_service.h"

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

  WebServer(LineService& lines, QByteArray token, QObject* parent = nullptr);

  // Empty on success, else why not (Croatian, naming the address).
  QString listen(const QHostAddress& address, int port);

 signals:
  void message(const QString& text);

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  void dispatch(const QHttpServerRequest& request, QHttpServerResponder& responder);
  bool serveApi(const QHttpServerRequest& request, QHttpServerResponder& responder);
  bool serveSwitch(const QHttpServerRequest& request, QHttpServerResponder& responder);
  bool servePage(const QHttpServerRequest& request, QHttpServerResponder& responder);
  void login(const QHttpServerRequest& request, QHttpServerResponder& responder);
  void refuse(const QHttpServerRequest& request, QHttpServerResponder&& responder,
              Access::Verdict verdict);
  void wrongToken(const QHostAddress& from);

  QJsonObject lineJson(int k) const;
  QJsonObject statusJson() const;
  QJsonObject learnJson(int k) const;

  LineService& lines_;
  QByteArray token_;
  std::optional<Access> access_;  // from listen(): it knows the address
  EventStreams streams_;
  std::map<int, QJsonObject> lastLearn_;
  QElapsedTimer sinceReport_;
  int unreported_ = 0;
};

}  // namespace irlpt::http
