// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the web face answers, and the one place that writes it. A handler
// returns an Answer or throws an ApiError; WebServer writes either with
// Write(), so that every answer carries the same headers in the same order
// and takes the form its request asks (GuardedListener::form): a HEAD's
// without the body, one that ends the connection saying so.

#include <QByteArray>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QString>
#include <utility>

namespace irlpt::http {

using Status = QHttpServerResponder::StatusCode;
using Header = std::pair<QByteArray, QByteArray>;

struct Answer {
  Status status = Status::Ok;
  QByteArray type;  // Content-Type
  QByteArray body;
  Header extra;  // one more header (Allow, WWW-Authenticate), none if its name is empty
  // A redirect to the page (303), with the session's cookie when not empty:
  // only Location, Set-Cookie and the length, no body.
  bool redirect = false;
  QByteArray cookie;
  // The answer to a wrong token: said in the messages (at most once a
  // minute) and written WebServer::kWrongTokenDelayMs late.
  bool wrongToken = false;

  static Answer Of(const QByteArray& type, const QByteArray& body, Status status = Status::Ok);
  static Answer Json(const QJsonObject& o, Status status = Status::Ok);
  static Answer Html(const QByteArray& page, Status status = Status::Ok);
  static Answer Redirect(const QByteArray& cookie = {});
};

// Every refusal of the API: {"error": text} with `status` (and `extra`).
struct ApiError {
  Status status;
  QString text;
  Header extra = {};
  bool wrongToken = false;

  Answer answer() const;
};

void Write(QHttpServerResponder& responder, const Answer& answer);

// The status line of `status` as Qt HttpServer writes it ("HTTP/1.1 200
// OK\r\n"), for the statuses the face answers; empty for another (Qt then
// writes it).
QByteArray StatusLine(Status status);

}  // namespace irlpt::http
