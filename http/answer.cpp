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

namespace {

void WriteHeadAndBody(QHttpServerResponder& r, const Answer& a) {
  if (a.redirect) {
    if (a.cookie.isEmpty())
      r.write({{"Location", "/"}}, a.status);
    else
      r.write({{"Location", "/"}, {"Set-Cookie", a.cookie}}, a.status);
    return;
  }
  const AnswerForm& form = GuardedListener::form(r.socket());
  r.writeStatusLine(a.status);
  r.writeHeader("Content-Type", a.type);
  r.writeHeader("Content-Length", QByteArray::number(a.body.size()));
  r.writeHeaders(kCommonHeaders);
  r.writeHeader("Content-Security-Policy", kContentSecurityPolicy);
  if (!a.extra.first.isEmpty()) r.writeHeader(a.extra.first, a.extra.second);
  if (form.closing) r.writeHeader("Connection", "close");
  r.writeBody(form.withoutBody ? QByteArray() : a.body);
}

}  // namespace

// A lone request's answer leaves at once, before the program does anything
// else (the socket alone would write its buffer on a later pass of the event
// loop, after whatever else is due there: the windows' repaint); a burst's
// answers leave together (GuardedListener::flush).
void Write(QHttpServerResponder& r, const Answer& a) {
  WriteHeadAndBody(r, a);
  GuardedListener::flush(r.socket());
}

}  // namespace irlpt::http
