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
//
// And it decides when an answer leaves (flush()): at once when no other
// request waits to be read, so that a lone request is answered before the
// event loop runs again (in the windowed program, before the repaint); while
// more wait (a burst over several connections, read one after the other in
// one pass of the event loop), all the burst's answers together at the start
// of the next pass: the clients then wake once for the burst, not once an
// answer, and the server once for their next requests.

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <vector>

namespace irlpt::http {

class ConnectionGuard;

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
  ~GuardedListener() override;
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
  // What was written on `socket` leaves: at once when no other connection
  // has a request waiting; else with the other answers of the burst, on the
  // event loop's next pass (a queued flush, which comes before the windows'
  // low-priority repaint). A socket the guard did not accept is flushed at
  // once.
  static void flush(QTcpSocket* socket);
  // Writes `bytes` on `socket` and lets them leave as flush() says.
  static void send(QTcpSocket* socket, const QByteArray& bytes);
  // What send() keeps of `socket`'s for the burst's flush leaves now: before
  // anything else is written on it another way (a refusal, the responder's
  // own writes for the next request on the connection).
  static void sendUnsent(QTcpSocket* socket);
  void setTimeoutMs(int ms) { timeoutMs_ = ms; }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  friend class ConnectionGuard;
  // Bytes wait on another connection than `answered`'s that carries
  // requests (not a stream's, not one whose answer is held): in the kernel,
  // or read and not yet parsed. (What `answered`'s own client sent behind
  // the request is answered on a later pass in any case.)
  bool requestWaiting(const ConnectionGuard* answered) const;
  // The listener of `socket` when what is written on it now is to wait for
  // the burst's queued flush (which it queues), else null.
  static GuardedListener* burst(QTcpSocket* socket);
  void flushWaiting();

  int connections_ = 0;
  std::vector<ConnectionGuard*> guards_;  // every connection's
  // The answers of this pass, for the queued flush: written on their
  // sockets, or kept whole here (sent then straight to the kernel).
  std::vector<QPointer<QTcpSocket>> unflushed_;
  struct Unsent {
    QPointer<QTcpSocket> socket;
    QByteArray bytes;
  };
  std::vector<Unsent> unsent_;
  bool flushQueued_ = false;
  QHash<QHostAddress, int> perPeer_;
  int timeoutMs_ = kRequestTimeoutMs;
};

// `bytes` leave on `socket` now: straight to the kernel when nothing of the
// socket's waits before them (through the socket, they would be copied to
// its buffer and its write notification turned on and off again); what the
// kernel does not take (its buffer full, an error the socket then meets
// itself) goes the socket's way.
void SendAtOnce(QTcpSocket* socket, const QByteArray& bytes);

// A whole answer written by hand, for the guard's refusals (no request was
// parsed, so there is no responder to write it).
void RefuseAndClose(QTcpSocket* socket, int status, const char* reason, const QString& text);

}  // namespace irlpt::http
