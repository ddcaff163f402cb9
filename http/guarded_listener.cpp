// SPDX-License-Identifier: GPL-3.0-or-later
#include "guarded_listener.h"

#include <poll.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <utility>

namespace irlpt::http {

// What the guard keeps on each socket it accepted (looked up by the socket
// several times a request: a table, not a search of the socket's children).
class ConnectionGuard : public QObject {
 public:
  ConnectionGuard(QTcpSocket* socket, GuardedListener* listener, int timeoutMs)
      : QObject(socket), listener_(listener), socket_(socket) {
    Table().insert(socket, this);
    listener_->guards_.push_back(this);
    timer_.setSingleShot(true);
    timer_.setInterval(timeoutMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (pending_ > 0)
        RefuseAndClose(socket_, 408, "Request Timeout",
                       QCoreApplication::translate("GuardedListener",
                                                   "Zahtjev nije stigao cijeli na vrijeme."));
      else
        socket_->disconnectFromHost();
    });
    timer_.start();
  }
  ~ConnectionGuard() override {
    Table().remove(socket_);
    if (listener_) std::erase(listener_->guards_, this);
  }

  static QHash<const QTcpSocket*, ConnectionGuard*>& Table() {
    static QHash<const QTcpSocket*, ConnectionGuard*> guards;
    return guards;
  }

  // Bytes came, before the server reads them.
  void arrived() {
    const qint64 bytes = socket_->bytesAvailable();
    pending_ += bytes;
    if (pending_ > GuardedListener::kMaxPendingBytes) {
      RefuseAndClose(socket_, 413, "Payload Too Large",
                     QCoreApplication::translate("GuardedListener", "Zahtjev je veći od %1 KiB.")
                         .arg(GuardedListener::kMaxPendingBytes / 1024));
      return;
    }
    // Held: the server finds nothing to read; the transaction keeps the
    // bytes for release().
    if (held_)
      socket_->read(bytes);
    else if (!lineDone_) {
      // The request line is short, as a rule: looked for in a copy on the
      // stack first.
      char head[512];
      const qint64 n = socket_->peek(head, std::min<qint64>(bytes, sizeof head));
      if (n >= 0 && !watchLine(QByteArrayView(head, n)) && bytes > n)
        watchLine(QByteArrayView(socket_->peek(bytes)).sliced(n));
    }
  }
  bool taken() {
    const bool http10 = lineDone_ && http10_;
    pending_ = 0;
    line_.clear();
    lineDone_ = http10_ = false;
    form = {};
    if (!streaming_) timer_.start();
    return http10;
  }
  void streaming() {
    streaming_ = true;
    timer_.stop();
  }
  void answered() {
    if (held_ || streaming_ || !form.closing) return;
    socket_->disconnectFromHost();  // once the answer's bytes are written
  }
  void hold() {
    held_ = true;
    if (!socket_->isTransactionStarted()) socket_->startTransaction();
    // What came behind the request waits too.
    const qint64 bytes = socket_->bytesAvailable();
    pending_ += bytes;
    socket_->read(bytes);
  }
  void release() {
    if (!held_) return;
    held_ = false;
    socket_->rollbackTransaction();  // the bytes that came meanwhile, unread again
    pending_ = 0;                    // and counted again as they are read
    answered();
    if (socket_->state() == QAbstractSocket::ConnectedState && socket_->bytesAvailable() > 0)
      QMetaObject::invokeMethod(socket_, &QAbstractSocket::readyRead, Qt::QueuedConnection);
  }

  // Bytes of a request wait on this connection, read or not.
  bool requestWaiting(std::vector<pollfd>& unread) const {
    if (held_ || streaming_) return false;
    if (socket_->bytesAvailable() > 0) return true;
    unread.push_back({static_cast<int>(socket_->socketDescriptor()), POLLIN, 0});
    return false;
  }

  AnswerForm form;
  GuardedListener* listener_;  // null once it is being destroyed

 private:
  // The request line's last word is its version ("GET / HTTP/1.0"). Qt
  // skips blank lines before a request; so does this.
  // Whether the line has ended in `bytes`.
  bool watchLine(QByteArrayView bytes) {
    qsizetype from = 0;
    if (line_.isEmpty())
      while (from < bytes.size() && std::memchr("\r\n \t\v", bytes[from], 5)) ++from;
    const qsizetype eol = bytes.indexOf('\n', from);
    line_.append(bytes.sliced(from, (eol < 0 ? bytes.size() : eol) - from));
    if (eol < 0) return false;
    lineDone_ = true;
    http10_ = line_.trimmed().endsWith(" HTTP/1.0");
    return true;
  }

  QTcpSocket* socket_;
  QTimer timer_;
  qint64 pending_ = 0;
  bool streaming_ = false;
  bool held_ = false;
  QByteArray line_;  // the request line so far
  bool lineDone_ = false, http10_ = false;
};

namespace {

ConnectionGuard* GuardOf(QTcpSocket* socket) {
  return ConnectionGuard::Table().value(socket, nullptr);
}

// The listener that accepted `socket` (null for another socket, or once the
// listener is being destroyed).
GuardedListener* ListenerOf(ConnectionGuard* g) { return g ? g->listener_ : nullptr; }

}  // namespace

GuardedListener::~GuardedListener() {
  for (ConnectionGuard* g : guards_) g->listener_ = nullptr;
}

bool GuardedListener::requestWaiting(const ConnectionGuard* answered) const {
  std::vector<pollfd> unread;
  for (const ConnectionGuard* g : guards_)
    if (g != answered && g->requestWaiting(unread)) return true;
  return !unread.empty() && ::poll(unread.data(), unread.size(), 0) > 0;
}

void SendAtOnce(QTcpSocket* socket, const QByteArray& bytes) {
  qsizetype sent = 0;
  if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState) {
    const ssize_t n = ::send(static_cast<int>(socket->socketDescriptor()), bytes.constData(),
                             static_cast<size_t>(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n == bytes.size()) return;
    if (n > 0) sent = n;
  }
  socket->write(bytes.constData() + sent, bytes.size() - sent);
  socket->flush();
}

void GuardedListener::flushWaiting() {
  flushQueued_ = false;
  const std::vector<Unsent> unsent = std::exchange(unsent_, {});
  for (const Unsent& u : unsent)
    if (u.socket && u.socket->state() == QAbstractSocket::ConnectedState)
      SendAtOnce(u.socket, u.bytes);
  const std::vector<QPointer<QTcpSocket>> unflushed = std::exchange(unflushed_, {});
  for (const QPointer<QTcpSocket>& s : unflushed)
    if (s) s->flush();
}

GuardedListener* GuardedListener::burst(QTcpSocket* socket) {
  ConnectionGuard* g = GuardOf(socket);
  GuardedListener* listener = ListenerOf(g);
  // Once an answer waits for the queued flush, the pass is a burst: the
  // others join it without looking again.
  if (!listener || (!listener->flushQueued_ && !listener->requestWaiting(g))) return nullptr;
  if (!listener->flushQueued_) {
    listener->flushQueued_ = true;
    QMetaObject::invokeMethod(listener, &GuardedListener::flushWaiting, Qt::QueuedConnection);
  }
  return listener;
}

void GuardedListener::flush(QTcpSocket* socket) {
  if (GuardedListener* listener = burst(socket))
    listener->unflushed_.emplace_back(socket);
  else
    socket->flush();
}

void GuardedListener::send(QTcpSocket* socket, const QByteArray& bytes) {
  GuardedListener* listener = burst(socket);
  if (!listener) return SendAtOnce(socket, bytes);
  // Kept here until the burst's flush, unless the socket has bytes of its
  // own before them or is to be closed after them (which the socket does
  // only once its own buffer is empty).
  if (socket->bytesToWrite() > 0 || GuardOf(socket)->form.closing) {
    socket->write(bytes);
    listener->unflushed_.emplace_back(socket);
    return;
  }
  for (Unsent& u : listener->unsent_)
    if (u.socket == socket) {
      u.bytes += bytes;
      return;
    }
  listener->unsent_.push_back({socket, bytes});
}

void GuardedListener::sendUnsent(QTcpSocket* socket) {
  GuardedListener* listener = ListenerOf(GuardOf(socket));
  if (!listener || listener->unsent_.empty()) return;
  for (auto u = listener->unsent_.begin(); u != listener->unsent_.end(); ++u)
    if (u->socket == socket) {
      const QByteArray bytes = u->bytes;
      listener->unsent_.erase(u);
      SendAtOnce(socket, bytes);
      return;
    }
}

void RefuseAndClose(QTcpSocket* socket, int status, const char* reason, const QString& text) {
  QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
  GuardedListener::sendUnsent(socket);  // the answers before the refusal

  const QByteArray body =
      QJsonDocument(QJsonObject{{"error", text}}).toJson(QJsonDocument::Compact);
  SendAtOnce(socket, "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                         "\r\nContent-Type: application/json\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  socket->disconnectFromHost();
}

bool GuardedListener::requestTaken(QTcpSocket* socket) {
  ConnectionGuard* g = GuardOf(socket);
  return g && g->taken();
}

AnswerForm& GuardedListener::form(QTcpSocket* socket) {
  static AnswerForm none;
  if (ConnectionGuard* g = GuardOf(socket)) return g->form;
  none = {};
  return none;
}

void GuardedListener::streaming(QTcpSocket* socket) {
  if (ConnectionGuard* g = GuardOf(socket)) g->streaming();
}

void GuardedListener::answered(QTcpSocket* socket) {
  if (ConnectionGuard* g = GuardOf(socket)) g->answered();
}

void GuardedListener::hold(QTcpSocket* socket) {
  if (ConnectionGuard* g = GuardOf(socket)) g->hold();
}

void GuardedListener::release(QTcpSocket* socket) {
  if (ConnectionGuard* g = GuardOf(socket)) g->release();
}

void GuardedListener::incomingConnection(qintptr descriptor) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  // A client of a listener on [::] comes as ::ffff:a.b.c.d: the same peer.
  QHostAddress peer = socket->peerAddress();
  bool v4 = false;
  if (const quint32 a = peer.toIPv4Address(&v4); v4) peer = QHostAddress(a);
  const QString refusal =
      connections_ >= kMaxConnections
          ? QCoreApplication::translate("GuardedListener",
                                        "Previše otvorenih veza; pokušajte ponovno malo kasnije.")
      : perPeer_.value(peer) >= kMaxPerPeer
          ? QCoreApplication::translate("GuardedListener",
                                        "Previše otvorenih veza s adrese %1 (najviše %2); "
                                        "zatvorite neke ili pokušajte ponovno malo kasnije.")
                .arg(peer.toString())
                .arg(kMaxPerPeer)
          : QString();
  if (!refusal.isEmpty()) {
    RefuseAndClose(socket, 503, "Service Unavailable", refusal);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    return;
  }
  ++connections_;
  ++perPeer_[peer];
  connect(socket, &QObject::destroyed, this, [this, peer] {
    --connections_;
    if (--perPeer_[peer] == 0) perPeer_.remove(peer);
  });
  auto* guard = new ConnectionGuard(socket, this, timeoutMs_);
  // Before the server's own handler: the bytes are counted before it reads.
  connect(socket, &QTcpSocket::readyRead, guard, [guard] { guard->arrived(); });
  addPendingConnection(socket);
}

}  // namespace irlpt::http
