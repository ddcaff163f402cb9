// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The listening socket under the HTTP server, bounding what one client can
// take: at most kMaxConnections at once (more are answered 503 and closed),
// at most kMaxPendingBytes of a request not yet complete (a client that sends
// more gets 413 and is closed), and kRequestTimeoutMs for a request to come
// whole after its connection opens or its previous answer (a client that
// sends slowly, or holds an idle connection, is closed). Event streams are
// exempt from the time-out once their answer has begun.
//
// Qt HttpServer reads and parses; this only counts bytes before it does (its
// readyRead handler is connected first).

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace irlpt::http {

class GuardedListener : public QTcpServer {
  Q_OBJECT
 public:
  static constexpr int kMaxConnections = 256;
  static constexpr qint64 kMaxPendingBytes = 24 * 1024;
  static constexpr int kRequestTimeoutMs = 10000;

  using QTcpServer::QTcpServer;
  int connections() const { return connections_; }

  // The server has taken a whole request from `socket`: its count starts
  // again, and so does its time-out.
  static void requestTaken(QTcpSocket* socket);
  // `socket` now carries an event stream: no time-out.
  static void streaming(QTcpSocket* socket);
  void setTimeoutMs(int ms) { timeoutMs_ = ms; }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  int connections_ = 0;
  int timeoutMs_ = kRequestTimeoutMs;
};

// A whole answer written by hand, for the guard's refusals (no request was
// parsed, so there is no responder to write it).
void RefuseAndClose(QTcpSocket* socket, int status, const char* reason, const QString& text);

}  // namespace irlpt::http
