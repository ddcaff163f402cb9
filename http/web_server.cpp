// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_server.h"

#include <QCoreApplication>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTimer>
#include <memory>

#include "engine.h"
#include "page.h"
#include "secret_file.h"

namespace irlpt::http {
namespace {

// The connection ends after the answer: HTTP/1.0 (whose keep-alive is not
// kept), or "Connection: close".
bool WantsClose(const QByteArray& connection, bool http10) {
  if (http10) return true;
  for (const QByteArray& option : connection.split(','))
    if (option.trimmed().compare("close", Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool IsChange(Method m) {
  return m == Method::Post || m == Method::Put || m == Method::Delete || m == Method::Patch;
}

// Why a listen failed and what to do, in the program's words (Qt's own
// error strings are English; `detail` is one, said only for a failure not
// foreseen here).
QString ListenFailure(QAbstractSocket::SocketError error, int port, const QString& detail) {
  switch (error) {
    case QAbstractSocket::AddressInUseError:
      return QCoreApplication::translate(
          "WebServer",
          "port je zauzet, koristi ga drugi program (ili drugi irlpt). Zatvorite ga ili "
          "odaberite drugi port s --http.");
    case QAbstractSocket::SocketAccessError:
      return port < 1024 ? QCoreApplication::translate(
                               "WebServer",
                               "portovi ispod 1024 traže administratorska prava. Odaberite "
                               "port od 1024 naviše, npr. --http 8080.")
                         : QCoreApplication::translate(
                               "WebServer", "nema dozvole. Odaberite drugi port s --http.");
    case QAbstractSocket::SocketAddressNotAvailableError:
      return QCoreApplication::translate(
          "WebServer",
          "ta adresa ne pripada ovom računalu (ili mreža još nije spremna). Navedite adresu "
          "jednog od njegovih mrežnih sučelja (ip -brief address) ili 0.0.0.0 s --http.");
    case QAbstractSocket::UnsupportedSocketOperationError:
      return QCoreApplication::translate(
          "WebServer",
          "ovo računalo ne podržava tu vrstu adrese (IPv6 je možda isključen). Navedite adresu "
          "IPv4 s --http, npr. 127.0.0.1:8080 ili 0.0.0.0:8080.");
    case QAbstractSocket::SocketResourceError:
      return QCoreApplication::translate(
          "WebServer",
          "sustavu su ponestale utičnice ili memorija (previše otvorenih datoteka). Zatvorite "
          "programe koji ih drže i ponovno pokrenite irlpt.");
    default:
      return QCoreApplication::translate("WebServer",
                                         "neočekivana greška mreže (%1). Provjerite adresu i port "
                                         "u --http.")
          .arg(detail);
  }
}

// A wrong token's answer, kWrongTokenDelayMs late. The connection is not
// read meanwhile: a request behind it is answered after it, in order.
void AnswerLate(QHttpServerResponder&& r, const Answer& answer) {
  QTcpSocket* socket = r.socket();
  GuardedListener::hold(socket);
  auto held = std::make_shared<QHttpServerResponder>(std::move(r));
  QTimer::singleShot(WebServer::kWrongTokenDelayMs, socket, [held, answer] {
    Write(*held, answer);
    GuardedListener::release(held->socket());
  });
}

// One more value of a header that came `count` times before: joined with
// ", " as QHttpServerRequest::value() joins them.
void AddValue(QByteArray& to, int& count, const QByteArray& value) {
  if (count++ == 0)
    to = value;
  else
    to += ", " + value;
}

}  // namespace

// What the face reads of a request's headers, taken in one pass over them
// (each QHttpServerRequest::value() is a pass and a list of its own).
struct WebServer::Headers {
  explicit Headers(const QHttpServerRequest& request) {
    int hosts = 0, origins = 0, sites = 0, authorizations = 0, cookies = 0, connections = 0;
    for (const auto& header : request.headers()) {
      // (not a structured binding: clang 14 captures none in a lambda)
      const QByteArray& name = header.first;
      const QByteArray& value = header.second;
      bytes += name.size() + value.size() + 4;
      const auto is = [&name](const char* n) { return name.compare(n, Qt::CaseInsensitive) == 0; };
      if (is("host"))
        AddValue(head.host, hosts, value);
      else if (is("origin"))
        AddValue(head.origin, origins, value);
      else if (is("sec-fetch-site"))
        AddValue(head.fetchSite, sites, value);
      else if (is("authorization"))
        AddValue(head.authorization, authorizations, value);
      else if (is("cookie"))
        AddValue(head.cookie, cookies, value);
      else if (is("connection"))
        AddValue(connection, connections, value);
      else if (is("content-length"))
        ++lengths;
      else if (is("transfer-encoding"))
        ++encodings;
    }
  }
  // A body framed two ways (Content-Length beside Transfer-Encoding, or two
  // lengths) is read one way here and maybe another by a proxy in front: the
  // rest of such a connection cannot be trusted to be the next request.
  bool ambiguousLength() const { return lengths > 1 || (lengths > 0 && encodings > 0); }

  RequestHead head;  // all but `changes`
  QByteArray connection;
  int lengths = 0, encodings = 0;
  qsizetype bytes = 0;  // as sent: name, ": ", value, CRLF
};

WebServer::WebServer(Engine& engine, WebSettings& settings, QObject* parent)
    : QAbstractHttpServer(parent),
      web_(engine, settings),
      routes_([this](const QByteArray& name) { return web_.lineNamed(name); }),
      token_(QByteArray::fromStdString(settings.listen.token)) {
  Wipe(settings.listen.token);
  // The face ends with this server: no listener any more.
  connect(this, &QObject::destroyed, &engine.health(),
          [&health = engine.health()] { health.setWebListener(DeviceHealth::Link::Unused); });
  AddPageRoutes(routes_, web_);
  AddLineRoutes(routes_, web_);
  AddSwitchRoutes(routes_, web_);
  AddLearnRoutes(routes_, web_);
  AddEventRoutes(routes_, web_);
  FollowEngine(web_);
}

bool WebServer::MayHeal(QAbstractSocket::SocketError error) {
  return error == QAbstractSocket::SocketAddressNotAvailableError ||
         error == QAbstractSocket::AddressInUseError;
}

void WebServer::listen(const QHostAddress& address, int port) {
  address_ = address;
  port_ = port;
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &WebServer::attemptListen, Qt::UniqueConnection);
  attemptListen();
}

void WebServer::attemptListen() {
  const QHostAddress& address = address_;
  const int port = port_;
  auto* listener = new GuardedListener(this);
  if (!listener->listen(address, static_cast<quint16>(port))) {
    const QAbstractSocket::SocketError error = listener->serverError();
    const QString detail = listener->errorString();
    delete listener;
    const bool again = MayHeal(error);
    // Said once for each cause, not at every attempt.
    if (!failure_ || *failure_ != error) {
      QString text = QCoreApplication::translate("WebServer",
                                                 "HTTP: adresa %1 port %2 ne može se otvoriti: %3")
                         .arg(address.toString())
                         .arg(port)
                         .arg(ListenFailure(error, port, detail));
      if (again)
        text += QCoreApplication::translate("WebServer",
                                            " Program pokušava ponovno (razmak do %1 s) i javit "
                                            "će kad stranica radi.")
                    .arg(kMaxRetryMs / 1000);
      web_.engine.log().post(text);
      failure_ = error;
    }
    web_.engine.health().setWebListener(DeviceHealth::Link::Down);
    if (again) {
      retry_.start(retryMs_);
      retryMs_ = std::min(retryMs_ * 2, kMaxRetryMs);
    }
    return;
  }
  if (failure_)
    web_.engine.log().post(QCoreApplication::translate("WebServer",
                                                       "HTTP: adresa %1 port %2 sada je otvorena; "
                                                       "stranica radi.")
                               .arg(address.toString())
                               .arg(port));
  failure_.reset();
  const QByteArray ownHost = address.protocol() == QAbstractSocket::IPv6Protocol
                                 ? '[' + address.toString().toLatin1() + ']'
                                 : address.toString().toLatin1();
  web_.access.emplace(address.isLoopback(), ownHost, listener->serverPort(), token_);
  bind(listener);
  web_.engine.health().setWebListener(DeviceHealth::Link::Up);
}

bool WebServer::replaceToken(const QByteArray& token) {
  token_ = token;
  if (!web_.access || !web_.access->replaceToken(token)) return false;
  // Every stream of a listener with a token was opened with the old one
  // (a session's cookie or the token itself): none of them may go on.
  web_.streams.endAll();
  return true;
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  // Closing after an answer that ended it: what came behind is not answered.
  if (socket->state() != QAbstractSocket::ConnectedState) return true;
  // The answer before this one on the connection leaves first: this one may
  // be written another way (a stream's opening, a redirect).
  GuardedListener::sendUnsent(socket);
  const bool http10 = GuardedListener::requestTaken(socket);
  AnswerForm& form = GuardedListener::form(socket);
  const Headers headers(request);
  form.withoutBody = request.method() == Method::Head;
  form.closing = WantsClose(headers.connection, http10);
  dispatch(request, headers, makeResponder(request, socket));
  GuardedListener::answered(socket);
  return true;
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder r = makeResponder(request, socket);
  Write(r, NotFound().answer());
}

void WebServer::dispatch(const QHttpServerRequest& request, const Headers& headers,
                         QHttpServerResponder&& responder) {
  std::optional<Answer> answer;
  try {
    answer = route(request, headers, responder);
  } catch (const ApiError& e) {
    answer = e.answer();
  }
  if (!answer) return;  // the handler answered itself (an event stream)
  if (!answer->wrongToken) return Write(responder, *answer);
  wrongToken(request.remoteAddress());
  AnswerLate(std::move(responder), *answer);
}

std::optional<Answer> WebServer::route(const QHttpServerRequest& request, const Headers& headers,
                                       QHttpServerResponder& responder) {
  // The bounds of a request, before anything of it is looked at.
  if (headers.ambiguousLength()) {
    GuardedListener::form(responder.socket()).closing = true;
    throw ApiError{Status::BadRequest,
                   QCoreApplication::translate("WebServer",
                                               "Zahtjev ima i Content-Length i Transfer-Encoding "
                                               "(ili dva Content-Length): pošaljite samo jedno.")};
  }
  const QUrl url = request.url();
  if (url.toEncoded().size() > kMaxUrlBytes)
    throw ApiError{Status::UriTooLong, QCoreApplication::translate(
                                           "WebServer", "Adresa zahtjeva dulja je od %1 bajtova.")
                                           .arg(kMaxUrlBytes)};
  if (headers.bytes > kMaxHeaderBytes)
    throw ApiError{Status::RequestHeaderFieldsTooLarge,
                   QCoreApplication::translate("WebServer", "Zaglavlja zahtjeva veća su od %1 KiB.")
                       .arg(kMaxHeaderBytes / 1024)};
  if (request.body().size() > kMaxBodyBytes)
    throw ApiError{Status::PayloadTooLarge,
                   QCoreApplication::translate("WebServer", "Tijelo zahtjeva veće je od %1 KiB.")
                       .arg(kMaxBodyBytes / 1024)};

  RequestHead head = headers.head;
  head.changes = IsChange(request.method());
  const bool get = request.method() == Method::Get || request.method() == Method::Head;
  const Access& access = *web_.access;
  const QString path = url.path();
  const Routes::Match match = routes_.find(path, url.path(QUrl::FullyEncoded).toLatin1());
  if (!match.route) {
    // The page's own files carry nothing secret; they still pass the Host
    // and Origin checks.
    if (get)
      if (std::optional<Asset> a = PageAsset(path)) {
        Refuse(access.checkSite(head));
        return Answer::Of(a->type, a->bytes);
      }
    Refuse(access.check(head));
    throw NotFound();
  }
  const Guard guard = match.route->guard;
  const Access::Verdict verdict =
      guard == Guard::Site ? access.checkSite(head) : access.check(head);
  if (guard == Guard::Page && verdict == Access::Verdict::NeedLogin && get)
    return Answer::Html(LoginPage({}));
  Refuse(verdict);
  return routes_.handler(match, request.method())(
      Call{.request = request, .responder = responder, .head = head, .line = match.line});
}

void WebServer::Refuse(Access::Verdict verdict) {
  switch (verdict) {
    case Access::Verdict::Allow:
      return;
    case Access::Verdict::NoHost:
      throw ApiError{Status::BadRequest,
                     QCoreApplication::translate(
                         "WebServer",
                         "Zahtjev nema zaglavlje Host (ili ima više od 100 zaglavlja): "
                         "pošaljite Host: 127.0.0.1 ili localhost s brojem porta.")};
    case Access::Verdict::ForeignHost:
      throw ApiError{Status::MisdirectedRequest,
                     QCoreApplication::translate("WebServer",
                                                 "Zaglavlje Host ne imenuje ovaj poslužitelj: "
                                                 "otvorite stranicu preko 127.0.0.1 ili "
                                                 "localhost.")};
    case Access::Verdict::CrossSite:
      throw ApiError{Status::Forbidden,
                     QCoreApplication::translate("WebServer",
                                                 "Zahtjev s druge stranice odbijen: linije se "
                                                 "mijenjaju samo s ove stranice ili iz programa.")};
    case Access::Verdict::NeedLogin:
      throw ApiError{Status::Unauthorized,
                     QCoreApplication::translate("WebServer",
                                                 "Potreban je pristupni ključ: zaglavlje "
                                                 "Authorization: Bearer KLJUČ, ili prijava na "
                                                 "stranici."),
                     {"WWW-Authenticate", "Bearer"}};
    case Access::Verdict::WrongToken:
      throw ApiError{Status::Unauthorized,
                     QCoreApplication::translate("WebServer", "Pogrešan pristupni ključ."),
                     {"WWW-Authenticate", "Bearer error=\"invalid_token\""},
                     /*wrongToken=*/true};
  }
}

void WebServer::wrongToken(const QHostAddress& from) {
  if (sinceReport_.isValid() && sinceReport_.elapsed() < kReportIntervalMs) {
    ++unreported_;
    return;
  }
  QString text =
      QCoreApplication::translate("WebServer",
                                  "HTTP: pogrešan pristupni ključ s adrese %1; pristupni ključ je "
                                  "prvi redak datoteke zadane s --http-token-file")
          .arg(from.toString());
  if (unreported_ > 0)
    text += QCoreApplication::translate("WebServer", " (još %1 pogrešnih od prošle poruke)")
                .arg(unreported_);
  unreported_ = 0;
  sinceReport_.start();
  web_.engine.log().post(text);
}

}  // namespace irlpt::http
