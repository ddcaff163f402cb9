// SPDX-License-Identifier: GPL-3.0-or-later
#include "event_streams.h"

#include <QHttpServerResponder>
#include <QJsonDocument>
#include <algorithm>

#include "guarded_listener.h"

namespace irlpt::http {

EventStreams::EventStreams(QObject* parent) : QObject(parent) {
  keepAlive_.setInterval(kKeepAliveMs);
  connect(&keepAlive_, &QTimer::timeout, this, [this] {
    for (const Stream& s : streams_)
      if (s.socket) write(s.socket, ":\n\n");
    prune();
  });
  keepAlive_.start();
}

EventStreams::~EventStreams() {
  for (const Stream& s : streams_)
    if (s.socket) s.socket->disconnectFromHost();
}

void EventStreams::writeHead(QHttpServerResponder& responder) {
  // No Content-Length: the body is the stream, until either side closes.
  responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
  responder.writeHeader("Content-Type", "text/event-stream; charset=utf-8");
  responder.writeHeader("Cache-Control", "no-store");
  responder.writeHeader("X-Content-Type-Options", "nosniff");
  responder.writeHeader("Connection", "close");
}

bool EventStreams::open(QHttpServerResponder& responder, const QByteArray& session, Kind kind) {
  prune();
  if (count() >= kMaxStreams) return false;
  QTcpSocket* socket = responder.socket();
  writeHead(responder);
  responder.writeBody("retry: 1000\n\n");
  socket->flush();
  GuardedListener::streaming(socket);
  // Anything the client sends on a stream is no request.
  QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
  connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
  streams_.push_back({socket, session, kind});
  emit opened(socket, kind);
  return true;
}

void EventStreams::endSessions(const std::function<bool(const QByteArray&)>& ended) {
  for (const Stream& s : streams_)
    if (s.socket && !s.session.isEmpty() && ended(s.session)) s.socket->disconnectFromHost();
  prune();
}

void EventStreams::endAll() {
  for (const Stream& s : streams_)
    if (s.socket) s.socket->disconnectFromHost();
  prune();
}

namespace {

QByteArray EventBytes(const QByteArray& event, const QByteArray& data) {
  return "event: " + event + "\ndata: " + data + "\n\n";
}

QByteArray Compact(const QJsonObject& data) {
  return QJsonDocument(data).toJson(QJsonDocument::Compact);
}

}  // namespace

void EventStreams::send(QTcpSocket* socket, const QByteArray& event, const QByteArray& data) {
  write(socket, EventBytes(event, data));
}

void EventStreams::send(QTcpSocket* socket, const QByteArray& event, const QJsonObject& data) {
  send(socket, event, Compact(data));
}

void EventStreams::broadcast(const QByteArray& event, const QByteArray& data) {
  const QByteArray bytes = EventBytes(event, data);
  for (const Stream& s : streams_)
    if (s.socket) write(s.socket, bytes);
  prune();
}

void EventStreams::broadcast(const QByteArray& event, const QJsonObject& data) {
  broadcast(event, Compact(data));
}

void EventStreams::broadcast(const QByteArray& event, const QByteArray& data, Kind kind) {
  const QByteArray bytes = EventBytes(event, data);
  for (const Stream& s : streams_)
    if (s.socket && s.kind == kind) write(s.socket, bytes);
  prune();
}

bool EventStreams::listened(Kind kind) const {
  return std::any_of(streams_.begin(), streams_.end(),
                     [kind](const Stream& s) { return s.kind == kind; });
}

void EventStreams::write(QTcpSocket* socket, const QByteArray& bytes) {
  if (socket->state() != QAbstractSocket::ConnectedState) return;
  if (socket->bytesToWrite() > kMaxQueued) {
    socket->abort();  // a client that stopped reading; it reconnects if it can
    return;
  }
  SendAtOnce(socket, bytes);  // the event leaves now, not on the loop's next pass
}

void EventStreams::prune() {
  std::erase_if(streams_, [](const Stream& s) {
    return !s.socket || s.socket->state() != QAbstractSocket::ConnectedState;
  });
}

}  // namespace irlpt::http
