// SPDX-License-Identifier: GPL-3.0-or-later
// Server-sent events at /api/events (and /events): state, code, learn,
// message and status, each as the engine tells it.
#include <QCoreApplication>
#include <QTime>

#include "engine.h"
#include "guarded_listener.h"
#include "web_context.h"

namespace irlpt::http {

void AddEventRoutes(Routes& routes, WebContext& web) {
  const Route stream{
      {},
      Guard::Token,
      QT_TRANSLATE_NOOP("WebServer", "Tok događaja se samo čita (GET)."),
      {{Method::Get, [&web](const Call& c) -> std::optional<Answer> {
          if (c.request.method() == Method::Head) {  // a stream's head, and no stream
            GuardedListener::form(c.responder.socket()).closing = true;
            EventStreams::writeHead(c.responder);
            return std::nullopt;
          }
          if (!web.streams.open(c.responder, web.access->sessionOf(c.head)))
            throw ApiError{
                Status::ServiceUnavailable,
                QCoreApplication::translate("WebServer", "Otvoreno je već %1 tokova događaja.")
                    .arg(EventStreams::kMaxStreams)};
          return std::nullopt;
        }}}};
  for (const char* path : {"/api/events", "/events"}) {
    Route r = stream;
    r.pattern = QLatin1StringView(path);
    routes.add(std::move(r));
  }
}

void FollowEngine(WebContext& web) {
  EventStreams* streams = &web.streams;
  Engine& engine = web.engine;
  // With no stream open an event is not even built (each check below).
  QObject::connect(&engine.lines(), &Lines::changed, streams, [&web](int k, bool) {
    if (web.streams.listened()) web.streams.broadcast("state", web.stateJson(k));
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
  // page and its stream is not lost.
  QObject::connect(streams, &EventStreams::opened, streams, [&web](QTcpSocket* socket) {
    for (int k = 0; k < kChannels; ++k) web.streams.send(socket, "state", web.stateJson(k));
    web.streams.send(socket, "status", web.statusJson());
  });
}

}  // namespace irlpt::http
