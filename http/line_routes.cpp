// SPDX-License-Identifier: GPL-3.0-or-later
// The lines and the devices' status:
//   GET  /api/lines        all lines and the devices' status
//   GET  /api/lines/<k>    one line
//   POST /api/lines/<k>    {"state":"ON"|"OFF"|"TOGGLE"}, or the word alone (ON, as
//                          Home Assistant's RESTful switch sends it)
//   GET  /api/status       devices and recent messages
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <map>

#include "engine.h"
#include "web_context.h"

namespace irlpt::http {
namespace {

// The request of a POST's body, or the 400 that says what is expected: the
// JSON object, or its word alone (white space around either is allowed).
Lines::Request RequestOf(const QByteArray& body) {
  static const std::map<QString, Lines::Request> kRequests = {
      {QStringLiteral("ON"), Lines::Request::On},
      {QStringLiteral("OFF"), Lines::Request::Off},
      {QStringLiteral("TOGGLE"), Lines::Request::Toggle}};
  if (const auto word = kRequests.find(QString::fromLatin1(body.trimmed()));
      word != kRequests.end())
    return word->second;
  QJsonParseError e;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &e);
  const QString state = doc.object().value(u"state").toString();
  const auto it = kRequests.find(state);
  if (e.error != QJsonParseError::NoError || !doc.isObject() || it == kRequests.end())
    throw ApiError{Status::BadRequest,
                   QCoreApplication::translate("WebServer",
                                               "Očekuje se ON, OFF ili TOGGLE, sama riječ ili "
                                               "JSON {\"state\": \"ON\"} (\"OFF\", "
                                               "\"TOGGLE\").")};
  return it->second;
}

}  // namespace

void AddLineRoutes(Routes& routes, WebContext& web) {
  routes.add({"/api/lines",
              Guard::Token,
              QT_TRANSLATE_NOOP("WebServer", "Popis linija se samo čita (GET)."),
              {{Method::Get, [&web](const Call&) {
                  QJsonArray all;
                  for (int k = 0; k < kChannels; ++k) all.append(web.lineJson(k));
                  QJsonObject o = web.statusJson();
                  o["lines"] = all;
                  return Answer::Json(o);
                }}}});
  routes.add({"/api/status",
              Guard::Token,
              QT_TRANSLATE_NOOP("WebServer", "Stanje se samo čita (GET)."),
              {{Method::Get, [&web](const Call&) {
                  QJsonObject o = web.statusJson();
                  o["messages"] = QJsonArray::fromStringList(Messages(web.engine.log()));
                  return Answer::Json(o);
                }}}});
  routes.add({"/api/lines/<line>",
              Guard::Token,
              QT_TRANSLATE_NOOP("WebServer", "Linija se čita s GET, a mijenja s POST."),
              {{Method::Get, [&web](const Call& c) { return Answer::Json(web.lineJson(c.line)); }},
               {Method::Post, [&web](const Call& c) {
                  web.engine.lines().request(c.line, RequestOf(c.request.body()));
                  return Answer::Json(web.lineJson(c.line));
                }}}});
}

}  // namespace irlpt::http
