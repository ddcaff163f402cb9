// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The listening socket under the HTTP server, bounding what one client can
// take: at most kMaxConnections at once, and kMaxPerPeer from one address, so
// that clients of one address (slow ones that never finish a request, say)
// cannot take every place from the others (more are answered 503 and closed);
// at most kMaxPendingBytes of a request not yet complete (a client that sends
// more gets 413 and is closed), and kRequestTimeoutMs for a request, head and
// body, to come whole after its connection opens or its previous answer (a
// client that sends slowly, even a line at a time, or holds an idle
// connection, is closed). Event streams are exempt from the time-out once
// their answer has begun.
//
// It also keeps the order of the answers on a connection: while the server
// holds an answer back (hold(), a wrong token's), the connection is not read,
// so the next request is taken only once that answer is out (release()); and
// a connection whose request asked for it (HTTP/1.0, Connection: close) is
// closed once its answer is written.
//
// Qt HttpServer reads and parses; this only counts bytes before it does (its
// readyRead handler is connected first) and notes the request line's HTTP
// version, which Qt's request does not give.

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace irlpt::http {

// How the answer to the request in hand is to be written.
struct AnswerForm {
  bool withoutBody = false;  // HEAD: the headers of GET's answer, no body
  bool closing = false;      // the connection ends after the answer (said in it)
};

class GuardedListener : public QTcpServer {
  Q_OBJECT
 public:
  static constexpr int kMaxConnections = 256;
  static constexpr int kMaxPerPeer = 32;
  static constexpr qint64 kMaxPendingBytes = 24 * 1024;
  static constexpr int kRequestTimeoutMs = 10000;

  using QTcpServer::QTcpServer;
  int connections() const { return connections_; }

  // The server has taken a whole request from `socket`: its count starts
  // again, and so does its time-out. True when the request line said HTTP/1.0.
  static bool requestTaken(QTcpSocket* socket);
  // The form of the answer to the request in hand (a default one for a
  // socket the guard did not accept).
  static AnswerForm& form(QTcpSocket* socket);
  // `socket` now carries an event stream: no time-out.
  static void streaming(QTcpSocket* socket);
  // The server has answered the request in hand: the connection is closed
  // (once the answer's bytes are out) if its form says so. Nothing while the
  // answer is held or the socket streams.
  static void answered(QTcpSocket* socket);
  // The answer to the request in hand comes later: nothing more is read from
  // `socket` until release().
  static void hold(QTcpSocket* socket);
  // The held answer is written: answered(), and the requests that came
  // meanwhile are read.
  static void release(QTcpSocket* socket);
  void setTimeoutMs(int ms) { timeoutMs_ = ms; }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  int connections_ = 0;
  QHash<QHostAddress, int> perPeer_;
  int timeoutMs_ = kRequestTimeoutMs;
};

// A whole answer written by hand, for the guard's refusals (no request was
// parsed, so there is no responder to write it).
void RefuseAndClose(QTcpSocket* socket, int status, const char* reason, const QString& text);

}  // namespace irlpt::http
