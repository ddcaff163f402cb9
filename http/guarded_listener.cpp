// SPDX-License-Identifier: GPL-3.0-or-later
#include "guarded_listener.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace irlpt::http {
namespace {

constexpr char kGuardName[] = "irlpt-http-guard";

// What the guard keeps on each socket it accepted (found by its name: it
// has no meta-object of its own).
class Guard : public QObject {
 public:
  Guard(QTcpSocket* socket, int timeoutMs) : QObject(socket), socket_(socket) {
    setObjectName(QLatin1String(kGuardName));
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
  void counted(qint64 bytes) { pending_ += bytes; }
  qint64 pending() const { return pending_; }
  void taken() {
    pending_ = 0;
    if (!streaming_) timer_.start();
  }
  void streaming() {
    streaming_ = true;
    timer_.stop();
  }

 private:
  QTcpSocket* socket_;
  QTimer timer_;
  qint64 pending_ = 0;
  bool streaming_ = false;
};

Guard* GuardOf(QTcpSocket* socket) {
  QObject* g =
      socket ? socket->findChild<QObject*>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly)
             : nullptr;
  return static_cast<Guard*>(g);
}

}  // namespace

void RefuseAndClose(QTcpSocket* socket, int status, const char* reason, const QString& text) {
  QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
  const QByteArray body =
      QJsonDocument(QJsonObject{{"error", text}}).toJson(QJsonDocument::Compact);
  socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                "\r\nContent-Type: application/json\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  socket->disconnectFromHost();
}

void GuardedListener::requestTaken(QTcpSocket* socket) {
  if (Guard* g = GuardOf(socket)) g->taken();
}

void GuardedListener::streaming(QTcpSocket* socket) {
  if (Guard* g = GuardOf(socket)) g->streaming();
}

void GuardedListener::incomingConnection(qintptr descriptor) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  if (connections_ >= kMaxConnections) {
    RefuseAndClose(
        socket, 503, "Service Unavailable",
        QCoreApplication::translate("GuardedListener",
                                    "Previše otvorenih veza; pokušajte ponovno malo kasnije."));
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    return;
  }
  ++connections_;
  connect(socket, &QObject::destroyed, this, [this] { --connections_; });
  auto* guard = new Guard(socket, timeoutMs_);
  // Before the server's own handler: the bytes are counted before it reads.
  connect(socket, &QTcpSocket::readyRead, guard, [socket, guard] {
    guard->counted(socket->bytesAvailable());
    if (guard->pending() > kMaxPendingBytes)
      RefuseAndClose(socket, 413, "Payload Too Large",
                     QCoreApplication::translate("GuardedListener", "Zahtjev je veći od %1 KiB.")
                         .arg(kMaxPendingBytes / 1024));
  });
  addPendingConnection(socket);
}

}  // namespace irlpt::http
