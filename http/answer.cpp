// SPDX-License-Identifier: GPL-3.0-or-later
#include "answer.h"

#include <QJsonDocument>

#include "guarded_listener.h"
#include "page.h"

namespace irlpt::http {
namespace {

// Headers every answer carries: nothing of it is cached, sniffed, framed by
// another site or told to another site by the Referer (same-origin, not
// no-referrer: with that a browser sends a form's POST as Origin: null).
const std::initializer_list<std::pair<QByteArray, QByteArray>> kCommonHeaders = {
    {"Cache-Control", "no-store"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "same-origin"},
};

void AddHeader(QByteArray& head, QByteArrayView name, QByteArrayView value) {
  head.append(name).append(": ").append(value).append("\r\n");
}

// The common headers and the page's security policy, written out once.
const QByteArray& FixedHeaders() {
  static const QByteArray fixed = [] {
    QByteArray bytes;
    for (const auto& [name, value] : kCommonHeaders) AddHeader(bytes, name, value);
    AddHeader(bytes, "Content-Security-Policy", kContentSecurityPolicy);
    return bytes;
  }();
  return fixed;
}

}  // namespace

Answer Answer::Of(const QByteArray& type, const QByteArray& body, Status status) {
  Answer a;
  a.status = status;
  a.type = type;
  a.body = body;
  return a;
}

Answer Answer::Json(const QJsonObject& o, Status status) {
  return Of("application/json", QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n', status);
}

Answer Answer::Html(const QByteArray& page, Status status) {
  return Of("text/html; charset=utf-8", page, status);
}

Answer Answer::Redirect(const QByteArray& cookie) {
  Answer a;
  a.status = Status::SeeOther;
  a.redirect = true;
  a.cookie = cookie;
  return a;
}

Answer ApiError::answer() const {
  Answer a = Answer::Json(QJsonObject{{"error", text}}, status);
  a.extra = extra;
  a.wrongToken = wrongToken;
  return a;
}

QByteArray StatusLine(Status status) {
  switch (status) {
    case Status::Ok:
      return QByteArrayLiteral("HTTP/1.1 200 OK\r\n");
    case Status::Accepted:
      return QByteArrayLiteral("HTTP/1.1 202 Accepted\r\n");
    case Status::NoContent:
      return QByteArrayLiteral("HTTP/1.1 204 No Content\r\n");
    case Status::SeeOther:
      return QByteArrayLiteral("HTTP/1.1 303 See Other\r\n");
    case Status::BadRequest:
      return QByteArrayLiteral("HTTP/1.1 400 Bad Request\r\n");
    case Status::Unauthorized:
      return QByteArrayLiteral("HTTP/1.1 401 Unauthorized\r\n");
    case Status::Forbidden:
      return QByteArrayLiteral("HTTP/1.1 403 Forbidden\r\n");
    case Status::NotFound:
      return QByteArrayLiteral("HTTP/1.1 404 Not Found\r\n");
    case Status::MethodNotAllowed:
      return QByteArrayLiteral("HTTP/1.1 405 Method Not Allowed\r\n");
    case Status::Conflict:
      return QByteArrayLiteral("HTTP/1.1 409 Conflict\r\n");
    case Status::PayloadTooLarge:
      return QByteArrayLiteral("HTTP/1.1 413 Request Entity Too Large\r\n");
    case Status::UriTooLong:
      return QByteArrayLiteral("HTTP/1.1 414 Request-URI Too Long\r\n");
    case Status::MisdirectedRequest:
      return QByteArrayLiteral("HTTP/1.1 421 Misdirected Request\r\n");
    case Status::RequestHeaderFieldsTooLarge:
      return QByteArrayLiteral("HTTP/1.1 431 Request Header Fields Too Large\r\n");
    case Status::ServiceUnavailable:
      return QByteArrayLiteral("HTTP/1.1 503 Service Unavailable\r\n");
    default:
      return {};
  }
}

namespace {

// The answer after `statusLine`, in one piece: each of Qt's header writes
// would be one more append to the socket's buffer.
QByteArray AnswerBytes(const QByteArray& statusLine, const Answer& a, const AnswerForm& form) {
  QByteArray bytes;
  bytes.reserve(statusLine.size() + FixedHeaders().size() + 128 +
                (form.withoutBody ? 0 : a.body.size()));
  bytes.append(statusLine);
  AddHeader(bytes, "Content-Type", a.type);
  AddHeader(bytes, "Content-Length", QByteArray::number(a.body.size()));
  bytes.append(FixedHeaders());
  if (!a.extra.first.isEmpty()) AddHeader(bytes, a.extra.first, a.extra.second);
  if (form.closing) AddHeader(bytes, "Connection", "close");
  bytes.append("\r\n");
  if (!form.withoutBody) bytes.append(a.body);
  return bytes;
}

}  // namespace

// A lone request's answer leaves at once, before the program does anything
// else (the socket alone would write its buffer on a later pass of the event
// loop, after whatever else is due there: the windows' repaint); a burst's
// answers leave together (GuardedListener::send).
void Write(QHttpServerResponder& r, const Answer& a) {
  QTcpSocket* socket = r.socket();
  if (a.redirect) {
    if (a.cookie.isEmpty())
      r.write({{"Location", "/"}}, a.status);
    else
      r.write({{"Location", "/"}, {"Set-Cookie", a.cookie}}, a.status);
    GuardedListener::flush(socket);
    return;
  }
  const AnswerForm& form = GuardedListener::form(socket);
  const QByteArray line = StatusLine(a.status);
  if (line.isEmpty()) {
    r.writeStatusLine(a.status);
    socket->write(AnswerBytes({}, a, form));
    GuardedListener::flush(socket);
    return;
  }
  GuardedListener::send(socket, AnswerBytes(line, a, form));
}

}  // namespace irlpt::http
