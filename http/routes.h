// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web face's route table: a path pattern, who may ask it (Guard) and a
// handler per method. One place answers what no route takes: 404 for a
// path no pattern matches or a line that does not exist, 405 with Allow
// (the route's methods, in the order given) and the route's own text for a
// method it does not take. HEAD is looked up as GET; Write() leaves its
// body out.
//
// A pattern is literal text with at most one "<line>": one to three ASCII
// digits, a line 0 to kChannels-1 (another number: 404 with LineText).

#include <QHttpServerRequest>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "access.h"
#include "answer.h"

class QHttpServerResponder;

namespace irlpt::http {

using Method = QHttpServerRequest::Method;

// Who may ask a route, checked before its line and method.
enum class Guard {
  Site,   // the Host and Origin checks only (login, logout)
  Token,  // the token or a session as well
  Page,   // as Token, but a GET without either gets the login form
};

// One request as a handler sees it.
struct Call {
  const QHttpServerRequest& request;
  QHttpServerResponder& responder;  // for a handler that answers itself
  const RequestHead& head;
  int line = -1;  // the <line> of the path; -1 if the pattern has none
};

// The answer, or nullopt when the handler wrote it itself (an event
// stream); a refusal is thrown as an ApiError.
using Handler = std::function<std::optional<Answer>(const Call&)>;

struct Route {
  QString pattern;
  Guard guard = Guard::Token;
  const char* wrongMethod;  // the 405's text, QT_TRANSLATE_NOOP("WebServer", …)
  std::vector<std::pair<Method, Handler>> handlers;
};

class Routes {
 public:
  void add(Route route);

  struct Match {
    const Route* route = nullptr;
    int line = -1;
    QByteArrayView allow;  // the route's methods, "GET, POST"
  };
  // The route whose pattern matches `path`, if any (the line unchecked).
  Match find(const QString& path) const;
  // The handler of `method` (HEAD as GET) on a matched route; throws the
  // ApiError of a line that does not exist or a method not taken.
  const Handler& handler(const Match& match, Method method) const;

 private:
  struct Entry {
    Route route;
    QString prefix, suffix;  // around <line>
    bool hasLine = false;
    QByteArray allow;  // "GET, POST"
  };
  std::vector<Entry> entries_;
};

// A line that does not exist, said for the user.
QString LineText(int k);
ApiError NotFound();

}  // namespace irlpt::http
