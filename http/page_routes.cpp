// SPDX-License-Identifier: GPL-3.0-or-later
// The page and the login:
//   GET  /          the page (the login form while a token is needed)
//   POST /login     the form's token: a session's cookie, back to the page
//   POST /logout    ends the session (and its event streams)
// The page's own files (page.js, page.css, favicon.svg) carry nothing
// secret: WebServer serves them before the table, after the site check.
#include <QCoreApplication>
#include <QUrlQuery>

#include "engine.h"
#include "page.h"
#include "web_context.h"

namespace irlpt::http {
namespace {

Answer MainPageAnswer(const WebContext& web) {
  PageState state;
  for (int k = 0; k < kChannels; ++k) {
    state.names << web.engine.lines().name(k);
    state.named[k] = web.engine.lines().named(k);
    state.modes << ModeName(web.engine.settings()[k].mode);
    state.on[k] = web.isOn(k);
  }
  state.learning = web.engine.learner().waitingFor();
  state.status = web.devices.status();
  state.messages = Messages(web.engine.log());
  state.loggedIn = web.access->tokenRequired();
  state.host = web.host;
  state.outputs = web.outputsTitle;
  return Answer::Html(MainPage(state));
}

Answer Login(WebContext& web, const QHttpServerRequest& request) {
  Access& access = *web.access;
  if (!access.tokenRequired()) return Answer::Redirect();
  // The form's one field, application/x-www-form-urlencoded.
  const QUrlQuery form(QString::fromLatin1(request.body()).replace(u'+', u' '));
  const QByteArray token =
      form.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8();
  if (!access.tokenMatches(token)) {
    Answer a = Answer::Html(
        LoginPage(QCoreApplication::translate("WebServer", "Pogrešan pristupni ključ.")),
        Status::Unauthorized);
    a.wrongToken = true;
    return a;
  }
  const QByteArray session = access.openSession();
  web.endClosedSessions();  // the oldest session may have made room for it
  return Answer::Redirect(SessionCookie(session));
}

Answer Logout(WebContext& web, const QHttpServerRequest& request) {
  web.access->closeSession(request.value("cookie"));
  web.endClosedSessions();
  return Answer::Redirect(SessionCookie({}));
}

}  // namespace

void AddPageRoutes(Routes& routes, WebContext& web) {
  routes.add({"/",
              Guard::Page,
              QT_TRANSLATE_NOOP("WebServer", "Stranica se samo čita (GET)."),
              {{Method::Get, [&web](const Call&) { return MainPageAnswer(web); }}}});
  const char* postOnly = QT_TRANSLATE_NOOP("WebServer", "Prijava i odjava idu samo metodom POST.");
  const Handler login = [&web](const Call& c) { return Login(web, c.request); };
  const Handler logout = [&web](const Call& c) { return Logout(web, c.request); };
  routes.add({"/login", Guard::Site, postOnly, {{Method::Post, login}}});
  routes.add({"/logout", Guard::Site, postOnly, {{Method::Post, logout}}});
}

}  // namespace irlpt::http
