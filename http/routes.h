// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web face's route table: a path pattern, who may ask it (Guard) and a
// handler per method. One place answers what no route takes: 404 for a
// path no pattern matches or a line that does not exist, 405 with Allow
// (the route's methods, in the order given) and the route's own text for a
// method it does not take. HEAD is looked up as GET; Write() leaves its
// body out.
//
// A pattern is literal text with at most one "<line>" or "<name>":
//   <line>  one to three ASCII digits, a line 0 to kChannels-1 (another
//           number: 404 with LineText);
//   <name>  one segment of the path naming a line (Lines::name), found as
//           ESPHome's web server finds an entity by its name: the segment
//           percent-decoded, '+' as a space, equal to the name's UTF-8 byte
//           for byte (case and all); of two lines with one name, the first.
//           The path is cut at '/' before decoding, so a name with a '/' is
//           reached as %2F. A name no line has: 404 with NameText.
// The table is looked at in the order routes were added: a path both a
// <line> and a <name> pattern match (/switch/d4) is the first one's.

#include <QByteArray>
#include <QHttpServerRequest>
#include <QList>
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
  // For a route that takes only some lines: the 404's text for line k,
  // empty for a line it takes. None: every line.
  std::function<QString(int k)> notFor = {};
};

class Routes {
 public:
  // The line named `utf8` (the first of that name), or -1.
  using LineNamed = std::function<int(const QByteArray& utf8)>;
  explicit Routes(LineNamed lineNamed = {}) : lineNamed_(std::move(lineNamed)) {}

  void add(Route route);

  struct Match {
    const Route* route = nullptr;
    int line = -1;         // -1 also for a <name> no line has
    QByteArrayView allow;  // the route's methods, "GET, POST"
    bool byName = false;   // the pattern has a <name>:
    QString name;          // the path's, decoded
  };
  // The route whose pattern matches the path, if any (the line unchecked):
  // `path` decoded, `encoded` as sent (QUrl::FullyEncoded), for <name>.
  Match find(const QString& path, const QByteArray& encoded) const;
  // The handler of `method` (HEAD as GET) on a matched route; throws the
  // ApiError of a line that does not exist or that the route is not for, or
  // of a method not taken.
  const Handler& handler(const Match& match, Method method) const;

  // Each route's pattern and methods, in the order added (for the API's
  // description to be checked against).
  std::vector<std::pair<QString, QByteArray>> table() const;

 private:
  struct Entry {
    Route route;
    QString prefix, suffix;  // around <line>
    bool hasLine = false;
    QList<QByteArray> segments;  // of a <name> pattern, the <name> one empty
    qsizetype nameAt = -1;       // which segment is <name>; -1: no <name>
    QByteArray allow;            // "GET, POST"
  };
  LineNamed lineNamed_;
  std::vector<Entry> entries_;
};

// A line that does not exist, said for the user.
QString LineText(int k);
// A name no line has, said for the user.
QString NameText(const QString& name);
ApiError NotFound();

}  // namespace irlpt::http
