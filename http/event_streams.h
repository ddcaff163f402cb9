// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open server-sent event streams (GET /api/events, and /events in
// ESPHome's kind): an event goes to every stream, or to those of one kind. A stream whose client
// does not read (more than kMaxQueued bytes waiting) is closed rather than buffered without end; a
// comment line every kKeepAliveMs finds streams whose client has gone. A stream opened with a
// session's cookie ends with the session (logging out).

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <vector>

class QHttpServerResponder;

namespace irlpt::http {

class EventStreams : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxStreams = 200;
  static constexpr qint64 kMaxQueued = 256 * 1024;
  static constexpr int kKeepAliveMs = 15000;

  // Own: the face's events (/api/events). EspHome: the same and ESPHome's
  // (/events): its state events carry "name_id", and it gets ESPHome's ping.
  enum class Kind { Own, EspHome };
  Q_ENUM(Kind)

  explicit EventStreams(QObject* parent = nullptr);
  ~EventStreams() override;

  // Begins the stream's answer; false (nothing written) when full. `session`:
  // the session whose cookie let it open, empty for none (a token, or no
  // token needed).
  bool open(QHttpServerResponder& responder, const QByteArray& session, Kind kind = Kind::Own);
  // The status line and headers of a stream's answer (all a HEAD gets).
  static void writeHead(QHttpServerResponder& responder);
  // Ends the streams opened with a session for which `ended(session)`.
  void endSessions(const std::function<bool(const QByteArray&)>& ended);
  // Ends every stream (the credentials they were opened with are void).
  void endAll();
  // `data`: the event's JSON text, or an object written as compact JSON.
  void send(QTcpSocket* socket, const QByteArray& event, const QByteArray& data);
  void send(QTcpSocket* socket, const QByteArray& event, const QJsonObject& data);
  // One event's bytes, made once for every stream.
  void broadcast(const QByteArray& event, const QByteArray& data);
  void broadcast(const QByteArray& event, const QJsonObject& data);
  // To the streams of `kind` only.
  void broadcast(const QByteArray& event, const QByteArray& data, Kind kind);
  int count() const { return static_cast<int>(streams_.size()); }
  // Whether a stream is open: with none, nothing need be built to tell it.
  bool listened() const { return !streams_.empty(); }
  bool listened(Kind kind) const;

 signals:
  // A stream opened: `socket` is where its first events go.
  void opened(QTcpSocket* socket, irlpt::http::EventStreams::Kind kind);

 private:
  void write(QTcpSocket* socket, const QByteArray& bytes);
  void prune();

  struct Stream {
    QPointer<QTcpSocket> socket;
    QByteArray session;
    Kind kind = Kind::Own;
  };
  std::vector<Stream> streams_;
  QTimer keepAlive_;
};

}  // namespace irlpt::http
