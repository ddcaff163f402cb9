// SPDX-License-Identifier: GPL-3.0-or-later
// Server-sent events at /api/events: state, code, learn, message and status,
// each as the engine tells it. /events, ESPHome's address, tells the same,
// its state events with ESPHome's "name_id" as well, and ESPHome's ping:
// its device config first, then {"uptime": s} every kPingMs.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTime>

#include "engine.h"
#include "guarded_listener.h"
#include "web_context.h"

namespace irlpt::http {
namespace {

using Kind = EventStreams::Kind;
constexpr int kPingMs = 10000;  // ESPHome's

Route Stream(WebContext& web, const char* path, Kind kind) {
  return {QLatin1StringView(path),
          Guard::Token,
          QT_TRANSLATE_NOOP("WebServer", "Tok događaja se samo čita (GET)."),
          {{Method::Get, [&web, kind](const Call& c) -> std::optional<Answer> {
              if (c.request.method() == Method::Head) {  // a stream's head, and no stream
                GuardedListener::form(c.responder.socket()).closing = true;
                EventStreams::writeHead(c.responder);
                return std::nullopt;
              }
              if (!web.streams.open(c.responder, web.access->sessionOf(c.head), kind))
                throw ApiError{
                    Status::ServiceUnavailable,
                    QCoreApplication::translate("WebServer", "Otvoreno je već %1 tokova događaja.")
                        .arg(EventStreams::kMaxStreams)};
              return std::nullopt;
            }}}};
}

}  // namespace

void AddEventRoutes(Routes& routes, WebContext& web) {
  routes.add(Stream(web, "/api/events", Kind::Own));
  routes.add(Stream(web, "/events", Kind::EspHome));
}

void FollowEngine(WebContext& web) {
  EventStreams* streams = &web.streams;
  Engine& engine = web.engine;
  // With no stream open an event is not even built (each check below).
  QObject::connect(&engine.lines(), &Lines::changed, streams, [&web](int k, bool) {
    if (web.streams.listened(Kind::Own))
      web.streams.broadcast("state", web.stateJson(k), Kind::Own);
    if (web.streams.listened(Kind::EspHome))
      web.streams.broadcast("state", web.espHomeStateJson(k), Kind::EspHome);
  });
  // What the receiver delivered, once reception has handled it (matched it,
  // or handed it to a learner).
  QObject::connect(
      &engine.reception(), &Reception::codeReceived, streams, [&web](const Code& code) {
        if (web.streams.listened())
          web.streams.broadcast("code", ReceivedJson(code, web.engine.knownCodes().name(code)));
      });
  // A long press and its end (only while kanali.ini asks for them): a
  // `press` event, so that a `code` event stays one per press.
  const auto press = [&web](const char* kind) {
    return [&web, kind](const Code& code) {
      if (!web.streams.listened()) return;
      QJsonObject held = ReceivedJson(code, web.engine.knownCodes().name(code));
      held["press"] = QLatin1String(kind);
      web.streams.broadcast("press", held);
    };
  };
  QObject::connect(&engine.reception(), &Reception::longPress, streams, press("long"));
  QObject::connect(&engine.reception(), &Reception::longRelease, streams, press("long_release"));
  // Every learn, whichever face asked; a request of this face refused at
  // once is answered as the request's 409 instead.
  Learner& learner = engine.learner();
  // A wait the page did not ask for shows too, with its cancel.
  QObject::connect(&learner, &Learner::started, streams, [&web](int k) {
    if (web.streams.listened()) web.streams.broadcast("learn", web.learnJson(k));
  });
  QObject::connect(&learner, &Learner::learned, streams, [&web](int k, const Code&, bool) {
    if (web.streams.listened()) web.streams.broadcast("learn", web.learnJson(k));
  });
  QObject::connect(
      &learner, &Learner::notLearned, streams,
      [&web](int k, Learner::Failure why, const QString& text) {
        if (!web.streams.listened() || web.engine.learner().refusingAtOnce() == Learner::Asker::Web)
          return;
        web.streams.broadcast("learn", FailureJson(k, why, text));
      });
  QObject::connect(&engine.log(), &MessageLog::posted, streams, [&web](const QString& text) {
    if (!web.streams.listened()) return;
    web.streams.broadcast(
        "message",
        QJsonObject{{"text", text}, {"time", QTime::currentTime().toString(u"HH:mm:ss")}});
  });
  // The health holds more than the status shows (the web listener): only a
  // change of what it shows is told.
  QObject::connect(&engine.health(), &DeviceHealth::changed, streams, [&web] {
    const Devices now = web.status();
    if (now == web.shown) return;
    web.shown = now;  // kept even with no stream: what a later change is told against
    if (web.streams.listened()) web.streams.broadcast("status", web.statusJson());
  });
  // A new stream starts from the present state: what changed between the
  // page and its stream is not lost. ESPHome's starts with the ping of its
  // config, as ESPHome's does. (Its state events are the lines' only, as
  // before: a pulse line's button is not told there, so that every state
  // event is a line's.)
  QObject::connect(streams, &EventStreams::opened, streams, [&web](QTcpSocket* socket, Kind kind) {
    const bool espHome = kind == Kind::EspHome;
    if (espHome) {
      web.streams.send(socket, "ping", web.pingJson(true));
      if (!web.ping.isActive()) web.ping.start();
    }
    for (int k = 0; k < kChannels; ++k)
      web.streams.send(socket, "state", espHome ? web.espHomeStateJson(k) : web.stateJson(k));
    web.streams.send(socket, "status", web.statusJson());
  });
  // The ping runs only while one of ESPHome's streams is open.
  web.ping.setInterval(kPingMs);
  QObject::connect(&web.ping, &QTimer::timeout, streams, [&web] {
    if (!web.streams.listened(Kind::EspHome)) return web.ping.stop();
    web.streams.broadcast("ping", QJsonDocument(web.pingJson(false)).toJson(QJsonDocument::Compact),
                          Kind::EspHome);
  });
}

}  // namespace irlpt::http
