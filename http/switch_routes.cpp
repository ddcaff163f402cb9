// SPDX-License-Identifier: GPL-3.0-or-later
// The per-line shape that existing REST clients speak:
//   GET  /switch/d<k>                    {"id":"switch-d<k>","name":..,"value":..,"state":..}
//   POST /switch/d<k>/turn_on|turn_off|toggle   the same, after the change
#include <QCoreApplication>

#include "engine.h"
#include "web_context.h"

namespace irlpt::http {
namespace {

Answer SwitchAnswer(const WebContext& web, int k) {
  return Answer::Of("application/json", SwitchJson(web.lineView(k)) + '\n');
}

}  // namespace

void AddSwitchRoutes(Routes& routes, WebContext& web) {
  routes.add({"/switch/d<line>",
              Guard::Token,
              QT_TRANSLATE_NOOP("WebServer",
                                "Stanje se čita s GET; mijenja se s POST na …/turn_on, …/turn_off "
                                "ili …/toggle."),
              {{Method::Get, [&web](const Call& c) { return SwitchAnswer(web, c.line); }}}});
  const std::pair<const char*, Lines::Request> actions[] = {{"/turn_on", Lines::Request::On},
                                                            {"/turn_off", Lines::Request::Off},
                                                            {"/toggle", Lines::Request::Toggle}};
  for (const auto& [action, request] : actions)
    routes.add({QStringLiteral("/switch/d<line>") + QLatin1StringView(action),
                Guard::Token,
                QT_TRANSLATE_NOOP("WebServer", "Promjena ide samo metodom POST."),
                {{Method::Post, [&web, request](const Call& c) {
                    web.engine.lines().request(c.line, request);
                    return SwitchAnswer(web, c.line);
                  }}}});
}

}  // namespace irlpt::http
