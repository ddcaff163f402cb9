// SPDX-License-Identifier: GPL-3.0-or-later
// The per-line shapes of ESPHome's web server. Its old form, by object id,
// as existing REST clients speak it:
//   GET  /switch/d<k> {"id":"switch-d<k>","name":..,"state":..,"value":..} POST
//   /switch/d<k>/turn_on|turn_off|toggle   the same, after the change
// its form of today, by the line's name (routes.h: how a <name> is found):
//   GET  /switch/<name>                         the same with "name_id":"switch/<name>"
//   POST /switch/<name>/turn_on|turn_off|toggle 200 and no body, as ESPHome answers
// and a pulse line also as ESPHome's button (any other line: 404), both ways:
//   GET  /button/d<k>, /button/<name>           {"id":"button-d<k>","name":..,"name_id":..}
//   POST /button/d<k>/press, /button/<name>/press   the pulse; 200 and no body
#include <QCoreApplication>

#include "engine.h"
#include "web_context.h"

namespace irlpt::http {
namespace {

Answer SwitchAnswer(const WebContext& web, int k, bool byName) {
  const LineView v = web.lineView(k);
  return Answer::Of("application/json",
                    SwitchJson(v, byName ? QStringLiteral("switch/") + v.name : QString()) + '\n');
}

// What ESPHome answers a command with.
Answer Done() { return Answer::Of("text/plain; charset=utf-8", {}); }

const char* const kPostOnly = QT_TRANSLATE_NOOP("WebServer", "Promjena ide samo metodom POST.");

void AddSwitches(Routes& routes, WebContext& web, const QString& entity, bool byName) {
  routes.add({"/switch/" + entity,
              Guard::Token,
              QT_TRANSLATE_NOOP("WebServer",
                                "Stanje se čita s GET; mijenja se s POST na …/turn_on, …/turn_off "
                                "ili …/toggle."),
              {{Method::Get,
                [&web, byName](const Call& c) { return SwitchAnswer(web, c.line, byName); }}}});
  const std::pair<const char*, Lines::Request> actions[] = {{"/turn_on", Lines::Request::On},
                                                            {"/turn_off", Lines::Request::Off},
                                                            {"/toggle", Lines::Request::Toggle}};
  for (const auto& [action, asked] : actions) {
    const Lines::Request request = asked;  // (a structured binding is not captured by clang 14)
    routes.add({"/switch/" + entity + QLatin1StringView(action),
                Guard::Token,
                kPostOnly,
                {{Method::Post, [&web, request, byName](const Call& c) {
                    web.engine.lines().request(c.line, request);
                    return byName ? Done() : SwitchAnswer(web, c.line, false);
                  }}}});
  }
}

void AddButtons(Routes& routes, WebContext& web, const QString& entity) {
  // Only a pulse line is a button; the others are reached as switches.
  const auto notFor = [&web](int k) {
    if (web.isPulse(k)) return QString();
    return QCoreApplication::translate("WebServer",
                                       "Linija %1 nije impulsna (mode=pulse), pa nije gumb nego "
                                       "samo prekidač (/switch/).")
        .arg(web.engine.lines().name(k));
  };
  routes.add(
      {"/button/" + entity,
       Guard::Token,
       QT_TRANSLATE_NOOP("WebServer", "Gumb se čita s GET, a pritišće s POST na …/press."),
       {{Method::Get, [&web](const Call& c) { return Answer::Json(web.buttonJson(c.line)); }}},
       notFor});
  routes.add({"/button/" + entity + "/press",
              Guard::Token,
              kPostOnly,
              {{Method::Post,
                [&web](const Call& c) {
                  web.engine.lines().request(c.line, Lines::Request::On);  // a pulse
                  return Done();
                }}},
              notFor});
}

}  // namespace

void AddSwitchRoutes(Routes& routes, WebContext& web) {
  // The object id first: a path that is both (/switch/d4) is today's.
  AddSwitches(routes, web, QStringLiteral("d<line>"), false);
  AddSwitches(routes, web, QStringLiteral("<name>"), true);
  AddButtons(routes, web, QStringLiteral("d<line>"));
  AddButtons(routes, web, QStringLiteral("<name>"));
}

}  // namespace irlpt::http
