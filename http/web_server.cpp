// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTime>
#include <QTimer>
#include <QUrlQuery>
#include <functional>
#include <memory>

#include "engine.h"
#include "page.h"
#include "secret_file.h"

namespace irlpt::http {
namespace {

using Status = QHttpServerResponder::StatusCode;
using Method = QHttpServerRequest::Method;

// Headers every answer carries: nothing of it is cached, sniffed, framed by
// another site or told to another site by the Referer (same-origin, not
// no-referrer: with that a browser sends a form's POST as Origin: null).
const std::initializer_list<std::pair<QByteArray, QByteArray>> kCommonHeaders = {
    {"Cache-Control", "no-store"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "same-origin"},
};

// An answer in the form its request asks (GuardedListener::form): a HEAD's
// without the body, one that ends the connection saying so.
void WriteBody(QHttpServerResponder& r, const QByteArray& body, const QByteArray& type,
               Status status = Status::Ok, const QByteArray& extraName = {},
               const QByteArray& extraValue = {}) {
  const AnswerForm& form = GuardedListener::form(r.socket());
  r.writeStatusLine(status);
  r.writeHeader("Content-Type", type);
  r.writeHeader("Content-Length", QByteArray::number(body.size()));
  r.writeHeaders(kCommonHeaders);
  r.writeHeader("Content-Security-Policy", kContentSecurityPolicy);
  if (!extraName.isEmpty()) r.writeHeader(extraName, extraValue);
  if (form.closing) r.writeHeader("Connection", "close");
  r.writeBody(form.withoutBody ? QByteArray() : body);
}

void WriteJson(QHttpServerResponder& r, const QJsonObject& o, Status status = Status::Ok,
               const QByteArray& extraName = {}, const QByteArray& extraValue = {}) {
  WriteBody(r, QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n', "application/json", status,
            extraName, extraValue);
}

void WriteHtml(QHttpServerResponder& r, const QByteArray& page, Status status = Status::Ok) {
  WriteBody(r, page, "text/html; charset=utf-8", status);
}

void WriteError(QHttpServerResponder& r, Status status, const QString& text,
                const QByteArray& extraName = {}, const QByteArray& extraValue = {}) {
  WriteJson(r, QJsonObject{{"error", text}}, status, extraName, extraValue);
}

// HEAD is answered as GET, without the body (WriteBody).
Method AsGet(Method m) { return m == Method::Head ? Method::Get : m; }

// The connection ends after the answer: HTTP/1.0 (whose keep-alive is not
// kept), or "Connection: close".
bool WantsClose(const QHttpServerRequest& request, bool http10) {
  if (http10) return true;
  for (const QByteArray& option : request.value("connection").split(','))
    if (option.trimmed().compare("close", Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A body framed two ways (Content-Length beside Transfer-Encoding, or two
// lengths) is read one way here and maybe another by a proxy in front: the
// rest of such a connection cannot be trusted to be the next request.
bool AmbiguousLength(const QHttpServerRequest& request) {
  int lengths = 0, encodings = 0;
  for (const auto& [name, value] : request.headers()) {
    lengths += name.compare("content-length", Qt::CaseInsensitive) == 0;
    encodings += name.compare("transfer-encoding", Qt::CaseInsensitive) == 0;
  }
  return lengths > 1 || (lengths > 0 && encodings > 0);
}

bool IsChange(Method m) {
  return m == Method::Post || m == Method::Put || m == Method::Delete || m == Method::Patch;
}

QString ModeName(LineMode m) {
  const std::string_view word = LineModeWord(m);
  return QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
}

// The recent messages, oldest first.
QStringList Messages(const MessageLog& log) {
  const QStringList all = log.messages();
  return all.mid(std::max<qsizetype>(0, all.size() - 50));
}

// A code as MQTT gives it: text that is UTF-8 (a lircd key such as
// "KEY_č daljinski") as that text, other bytes each as its own character.
QJsonObject CodeJson(const Code& code) {
  const QByteArray bytes = QByteArray::fromStdString(code);
  const QString text = QString::fromUtf8(bytes);
  if (text.toUtf8() == bytes) return {{"code", text}, {"encoding", "utf-8"}};
  return {{"code", QString::fromLatin1(bytes)}, {"encoding", "latin-1"}};
}

QString LineText(int k) {
  return QCoreApplication::translate("WebServer", "Nema linije %1: linije su 0 do 7 (D0-D7).")
      .arg(k);
}

// A learn that ended without a code, as the API and the event stream give it.
QJsonObject FailureJson(int k, Learner::Failure why, const QString& text) {
  return QJsonObject{{"line", k}, {"state", Learner::FailureName(why)}, {"text", text}};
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
                         : QCoreApplication::translate("WebServer",
                                                       "nema dozvole. Odaberite drugi port s --http.");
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
void AnswerLate(QHttpServerResponder&& r, std::function<void(QHttpServerResponder&)> write) {
  QTcpSocket* socket = r.socket();
  GuardedListener::hold(socket);
  auto held = std::make_shared<QHttpServerResponder>(std::move(r));
  QTimer::singleShot(WebServer::kWrongTokenDelayMs, socket, [held, write = std::move(write)] {
    write(*held);
    GuardedListener::release(held->socket());
  });
}

qsizetype HeaderBytes(const QHttpServerRequest& request) {
  qsizetype size = 0;
  for (const auto& [name, value] : request.headers()) size += name.size() + value.size() + 4;
  return size;
}

}  // namespace

WebServer::WebServer(Engine& engine, WebSettings& settings, QObject* parent)
    : QAbstractHttpServer(parent),
      engine_(engine),
      devices_(engine, settings),
      host_(QSysInfo::machineHostName()),
      outputsTitle_(settings.outputsTitle),
      token_(QByteArray::fromStdString(settings.listen.token)) {
  Wipe(settings.listen.token);
  connect(&engine_.lines(), &Lines::changed, this,
          [this](int k, bool) { streams_.broadcast("state", stateJson(k)); });
  // What the receiver delivered, once reception has handled it (matched it,
  // or handed it to a learner).
  connect(&engine_.reception(), &Reception::handling, this, [this](bool busy) {
    const Code& code = engine_.reception().received();
    if (!busy && !code.empty())
      streams_.broadcast("code", CodeJson(code));
  });
  // Every learn, whichever face asked; a request of this face refused at
  // once is answered as the request's 409 instead.
  Learner& learner = engine_.learner();
  // A wait the page did not ask for shows too, with its cancel.
  connect(&learner, &Learner::started, this,
          [this](int k) { streams_.broadcast("learn", learnJson(k)); });
  connect(&learner, &Learner::learned, this,
          [this](int k, const Code&, bool) { streams_.broadcast("learn", learnJson(k)); });
  connect(&learner, &Learner::notLearned, this,
          [this](int k, Learner::Failure why, const QString& text) {
            if (engine_.learner().refusingAtOnce() == Learner::Asker::Web) return;
            streams_.broadcast("learn", FailureJson(k, why, text));
          });
  connect(&engine_.log(), &MessageLog::posted, this, [this](const QString& text) {
    streams_.broadcast(
        "message",
        QJsonObject{{"text", text}, {"time", QTime::currentTime().toString(u"HH:mm:ss")}});
  });
  connect(&devices_, &DeviceWatch::changed, this,
          [this] { streams_.broadcast("status", statusJson()); });
  // A new stream starts from the present state: what changed between the
  // page and its stream is not lost.
  connect(&streams_, &EventStreams::opened, this, [this](QTcpSocket* socket) {
    devices_.look();
    for (int k = 0; k < kChannels; ++k) streams_.send(socket, "state", stateJson(k));
    streams_.send(socket, "status", statusJson());
  });
}

bool WebServer::isOn(int k) const { return engine_.lines().isOn(k); }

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
      engine_.log().post(text);
      failure_ = error;
    }
    if (again) {
      retry_.start(retryMs_);
      retryMs_ = std::min(retryMs_ * 2, kMaxRetryMs);
    }
    return;
  }
  if (failure_)
    engine_.log().post(QCoreApplication::translate("WebServer",
                                                   "HTTP: adresa %1 port %2 sada je otvorena; "
                                                   "stranica radi.")
                           .arg(address.toString())
                           .arg(port));
  failure_.reset();
  const QByteArray ownHost = address.protocol() == QAbstractSocket::IPv6Protocol
                                ? '[' + address.toString().toLatin1() + ']'
                                : address.toString().toLatin1();
  access_.emplace(address.isLoopback(), ownHost, listener->serverPort(), token_);
  bind(listener);
}

bool WebServer::replaceToken(const QByteArray& token) {
  token_ = token;
  return access_ && access_->replaceToken(token);
}

QJsonObject WebServer::lineJson(int k) const {
  return QJsonObject{{"line", k},
                     {"name", engine_.lines().name(k)},
                     {"named", engine_.lines().named(k)},
                     {"mode", ModeName(engine_.settings()[k].mode)},
                     {"state", isOn(k) ? "ON" : "OFF"},
                     {"learning", engine_.learner().waitingFor() == k}};
}

QJsonObject WebServer::stateJson(int k) const {
  QJsonObject o = lineJson(k);
  o["id"] = QStringLiteral("switch-d%1").arg(k);
  o["value"] = isOn(k);
  return o;
}

QJsonObject WebServer::statusJson() const {
  const Devices s = devices_.status();
  auto device = [](const Device& d) -> QJsonValue {
    if (d.device.isEmpty() && d.text.isEmpty()) return QJsonValue::Null;
    return QJsonObject{{"device", d.device}, {"ok", d.ok}, {"text", d.text}};
  };
  return QJsonObject{{"receiver", device(s.receiver)},
                     {"outputs", device(s.outputs)},
                     {"broker", device(s.broker)}};
}

QJsonObject WebServer::learnJson(int k) const {
  const Learner& learner = engine_.learner();
  if (learner.waitingFor() == k) return QJsonObject{{"line", k}, {"state", "waiting"}};
  const std::optional<Learner::Result>& r = learner.lastResult(k);
  if (!r) return QJsonObject{{"line", k}, {"state", "none"}};
  if (!r->learned) return FailureJson(k, r->why, r->text);
  QJsonObject o = CodeJson(r->code);
  o["line"] = k;
  o["state"] = "learned";
  o["stored"] = r->stored;
  o["text"] = r->stored ? QString()
                        : QCoreApplication::translate(
                              "WebServer", "kod nije spremljen u diode.dat (vidi poruke)");
  return o;
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  // Closing after an answer that ended it: what came behind is not answered.
  if (socket->state() != QAbstractSocket::ConnectedState) return true;
  const bool http10 = GuardedListener::requestTaken(socket);
  AnswerForm& form = GuardedListener::form(socket);
  form.withoutBody = request.method() == Method::Head;
  form.closing = WantsClose(request, http10);
  QHttpServerResponder responder = makeResponder(request, socket);
  const qsizetype headerBytes = HeaderBytes(request);
  if (AmbiguousLength(request)) {
    form.closing = true;
    WriteError(responder, Status::BadRequest,
               QCoreApplication::translate("WebServer",
                                           "Zahtjev ima i Content-Length i Transfer-Encoding (ili "
                                           "dva Content-Length): pošaljite samo jedno."));
  } else if (request.url().toEncoded().size() > kMaxUrlBytes)
    WriteError(responder, Status::UriTooLong,
               QCoreApplication::translate("WebServer", "Adresa zahtjeva dulja je od %1 bajtova.")
                   .arg(kMaxUrlBytes));
  else if (headerBytes > kMaxHeaderBytes)
    WriteError(responder, Status::RequestHeaderFieldsTooLarge,
               QCoreApplication::translate("WebServer", "Zaglavlja zahtjeva veća su od %1 KiB.")
                   .arg(kMaxHeaderBytes / 1024));
  else if (request.body().size() > kMaxBodyBytes)
    WriteError(responder, Status::PayloadTooLarge,
               QCoreApplication::translate("WebServer", "Tijelo zahtjeva veće je od %1 KiB.")
                   .arg(kMaxBodyBytes / 1024));
  else
    dispatch(request, responder);
  GuardedListener::answered(socket);
  return true;
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder r = makeResponder(request, socket);
  WriteError(r, Status::NotFound, QCoreApplication::translate("WebServer", "Nema te stranice."));
}

void WebServer::dispatch(const QHttpServerRequest& request, QHttpServerResponder& responder) {
  RequestHead head;
  head.changes = IsChange(request.method());
  head.host = request.value("host");
  head.origin = request.value("origin");
  head.fetchSite = request.value("sec-fetch-site");
  head.authorization = request.value("authorization");
  head.cookie = request.value("cookie");
  const QString path = request.url().path();

  // The page's own files and the login carry nothing secret; the login
  // still passes the Host and Origin checks.
  if (path == u"/login" || path == u"/logout") {
    if (const auto v = access_->checkSite(head); v != Access::Verdict::Allow)
      return refuse(request, std::move(responder), v);
    if (request.method() != Method::Post)
      return WriteError(
          responder, Status::MethodNotAllowed,
          QCoreApplication::translate("WebServer", "Prijava i odjava idu samo metodom POST."),
          "Allow", "POST");
    return login(request, responder);
  }
  if (AsGet(request.method()) == Method::Get)
    if (const std::optional<Asset> a = PageAsset(path)) {
      if (const auto v = access_->checkSite(head); v != Access::Verdict::Allow)
        return refuse(request, std::move(responder), v);
      return WriteBody(responder, a->bytes, a->type);
    }

  const Access::Verdict verdict = access_->check(head);
  if (verdict == Access::Verdict::NeedLogin && path == u"/" &&
      AsGet(request.method()) == Method::Get) {
    return WriteHtml(responder, LoginPage({}));
  }
  if (verdict != Access::Verdict::Allow) return refuse(request, std::move(responder), verdict);

  if (path == u"/") {
    if (AsGet(request.method()) != Method::Get)
      return WriteError(responder, Status::MethodNotAllowed,
                        QCoreApplication::translate("WebServer", "Stranica se samo čita (GET)."),
                        "Allow", "GET");
    PageState state;
    for (int k = 0; k < kChannels; ++k) {
      state.names << engine_.lines().name(k);
      state.named[k] = engine_.lines().named(k);
      state.modes << ModeName(engine_.settings()[k].mode);
      state.on[k] = isOn(k);
    }
    state.learning = engine_.learner().waitingFor();
    state.status = devices_.status();
    state.messages = Messages(engine_.log());
    state.loggedIn = access_->tokenRequired();
    state.host = host_;
    state.outputs = outputsTitle_;
    return WriteHtml(responder, MainPage(state));
  }
  if (path == u"/api/events" || path == u"/events") {
    if (AsGet(request.method()) != Method::Get)
      return WriteError(
          responder, Status::MethodNotAllowed,
          QCoreApplication::translate("WebServer", "Tok događaja se samo čita (GET)."), "Allow",
          "GET");
    if (request.method() == Method::Head) {  // a stream's head, and no stream
      GuardedListener::form(responder.socket()).closing = true;
      return EventStreams::writeHead(responder);
    }
    if (!streams_.open(responder, access_->sessionOf(head)))
      WriteError(responder, Status::ServiceUnavailable,
                 QCoreApplication::translate("WebServer", "Otvoreno je već %1 tokova događaja.")
                     .arg(EventStreams::kMaxStreams));
    return;
  }
  if (serveApi(request, responder) || serveSwitch(request, responder)) return;
  WriteError(responder, Status::NotFound,
             QCoreApplication::translate("WebServer", "Nema te stranice."));
}

bool WebServer::serveApi(const QHttpServerRequest& request, QHttpServerResponder& r) {
  static const QRegularExpression kLine(QStringLiteral("^/api/lines/(\\d{1,3})(/learn)?$"));
  const QString path = request.url().path();
  const Method m = AsGet(request.method());
  if (path == u"/api/lines") {
    if (m != Method::Get) {
      WriteError(r, Status::MethodNotAllowed,
                 QCoreApplication::translate("WebServer", "Popis linija se samo čita (GET)."),
                 "Allow", "GET");
      return true;
    }
    QJsonArray all;
    for (int k = 0; k < kChannels; ++k) all.append(lineJson(k));
    QJsonObject o = statusJson();
    o["lines"] = all;
    WriteJson(r, o);
    return true;
  }
  if (path == u"/api/status") {
    if (m != Method::Get) {
      WriteError(r, Status::MethodNotAllowed,
                 QCoreApplication::translate("WebServer", "Stanje se samo čita (GET)."), "Allow",
                 "GET");
      return true;
    }
    QJsonObject o = statusJson();
    o["messages"] = QJsonArray::fromStringList(Messages(engine_.log()));
    WriteJson(r, o);
    return true;
  }
  const QRegularExpressionMatch match = kLine.match(path);
  if (!match.hasMatch()) return false;
  const int k = match.captured(1).toInt();
  if (k >= kChannels) {
    WriteError(r, Status::NotFound, LineText(k));
    return true;
  }
  if (match.captured(2).isEmpty()) {  // the line itself
    if (m == Method::Get) {
      WriteJson(r, lineJson(k));
    } else if (m == Method::Post) {
      QJsonParseError e;
      const QJsonDocument doc = QJsonDocument::fromJson(request.body(), &e);
      const QString state = doc.object().value(u"state").toString();
      const std::map<QString, Lines::Request> requests = {
          {QStringLiteral("ON"), Lines::Request::On},
          {QStringLiteral("OFF"), Lines::Request::Off},
          {QStringLiteral("TOGGLE"), Lines::Request::Toggle}};
      const auto it = requests.find(state);
      if (e.error != QJsonParseError::NoError || !doc.isObject() || it == requests.end()) {
        WriteError(
            r, Status::BadRequest,
            QCoreApplication::translate(
                "WebServer", "Očekuje se JSON {\"state\": \"ON\"}, \"OFF\" ili \"TOGGLE\"."));
        return true;
      }
      engine_.lines().request(k, it->second);
      WriteJson(r, lineJson(k));
    } else {
      WriteError(
          r, Status::MethodNotAllowed,
          QCoreApplication::translate("WebServer", "Linija se čita s GET, a mijenja s POST."),
          "Allow", "GET, POST");
    }
    return true;
  }
  // the learner
  if (m == Method::Get) {
    WriteJson(r, learnJson(k));
  } else if (m == Method::Post) {
    // The learn that waits was asked first: refused rather than replaced.
    const QString refused =
        engine_.learner().learn(k, Learner::Asker::Web, Learner::IfBusy::Refuse);
    if (!refused.isEmpty()) {
      WriteError(r, Status::Conflict, refused);
      return true;
    }
    WriteJson(r, learnJson(k), Status::Accepted);
  } else if (m == Method::Delete) {
    // Any face's learn: its result (cancelled) reaches every face.
    if (const QString refused = engine_.learner().cancel(k); !refused.isEmpty()) {
      WriteError(r, Status::Conflict, refused);
      return true;
    }
    WriteJson(r, learnJson(k));
  } else {
    WriteError(r, Status::MethodNotAllowed,
               QCoreApplication::translate(
                   "WebServer", "Učenje: POST ga počinje, GET čita ishod, DELETE prekida."),
               "Allow", "GET, POST, DELETE");
  }
  return true;
}

bool WebServer::serveSwitch(const QHttpServerRequest& request, QHttpServerResponder& r) {
  static const QRegularExpression kSwitch(
      QStringLiteral("^/switch/d(\\d{1,3})(?:/(turn_on|turn_off|toggle))?$"));
  const QRegularExpressionMatch match = kSwitch.match(request.url().path());
  if (!match.hasMatch()) return false;
  const int k = match.captured(1).toInt();
  if (k >= kChannels) {
    WriteError(r, Status::NotFound, LineText(k));
    return true;
  }
  const QString action = match.captured(2);
  const Method m = AsGet(request.method());
  if (action.isEmpty() && m != Method::Get) {
    WriteError(r, Status::MethodNotAllowed,
               QCoreApplication::translate(
                   "WebServer",
                   "Stanje se čita s GET; mijenja se s POST na …/turn_on, …/turn_off "
                   "ili …/toggle."),
               "Allow", "GET");
    return true;
  }
  if (!action.isEmpty()) {
    if (m != Method::Post) {
      WriteError(r, Status::MethodNotAllowed,
                 QCoreApplication::translate("WebServer", "Promjena ide samo metodom POST."),
                 "Allow", "POST");
      return true;
    }
    engine_.lines().request(k, action == u"turn_on"    ? Lines::Request::On
                               : action == u"turn_off" ? Lines::Request::Off
                                                       : Lines::Request::Toggle);
  }
  const bool on = isOn(k);
  WriteJson(r, QJsonObject{{"id", QStringLiteral("switch-d%1").arg(k)},
                           {"name", engine_.lines().name(k)},
                           {"value", on},
                           {"state", on ? "ON" : "OFF"}});
  return true;
}

void WebServer::login(const QHttpServerRequest& request, QHttpServerResponder& r) {
  if (request.url().path() == u"/logout") {
    access_->closeSession(request.value("cookie"));
    endClosedSessions();
    r.write({{"Location", "/"}, {"Set-Cookie", SessionCookie({})}}, Status::SeeOther);
    return;
  }
  if (!access_->tokenRequired()) {
    r.write({{"Location", "/"}}, Status::SeeOther);
    return;
  }
  // The form's one field, application/x-www-form-urlencoded.
  const QUrlQuery form(QString::fromLatin1(request.body()).replace(u'+', u' '));
  const QByteArray token =
      form.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8();
  if (!access_->tokenMatches(token)) {
    wrongToken(request.remoteAddress());
    return AnswerLate(std::move(r), [](QHttpServerResponder& held) {
      WriteHtml(held,
                LoginPage(QCoreApplication::translate("WebServer", "Pogrešan pristupni ključ.")),
                Status::Unauthorized);
    });
  }
  const QByteArray session = access_->openSession();
  endClosedSessions();  // the oldest session may have made room for it
  r.write({{"Location", "/"}, {"Set-Cookie", SessionCookie(session)}}, Status::SeeOther);
}

void WebServer::endClosedSessions() {
  streams_.endSessions([this](const QByteArray& s) { return !access_->sessionOpen(s); });
}

void WebServer::refuse(const QHttpServerRequest& request, QHttpServerResponder&& r,
                       Access::Verdict verdict) {
  switch (verdict) {
    case Access::Verdict::Allow:
      return;
    case Access::Verdict::NoHost:
      return WriteError(r, Status::BadRequest,
                        QCoreApplication::translate(
                            "WebServer",
                            "Zahtjev nema zaglavlje Host (ili ima više od 100 zaglavlja): "
                            "pošaljite Host: 127.0.0.1 ili localhost s brojem porta."));
    case Access::Verdict::ForeignHost:
      return WriteError(
          r, Status::MisdirectedRequest,
          QCoreApplication::translate("WebServer",
                                      "Zaglavlje Host ne imenuje ovaj poslužitelj: otvorite "
                                      "stranicu preko 127.0.0.1 ili localhost."));
    case Access::Verdict::CrossSite:
      return WriteError(
          r, Status::Forbidden,
          QCoreApplication::translate("WebServer",
                                      "Zahtjev s druge stranice odbijen: linije se mijenjaju "
                                      "samo s ove stranice ili iz programa."));
    case Access::Verdict::NeedLogin:
      return WriteError(
          r, Status::Unauthorized,
          QCoreApplication::translate("WebServer",
                                      "Potreban je pristupni ključ: zaglavlje Authorization: "
                                      "Bearer KLJUČ, ili prijava na stranici."),
          "WWW-Authenticate", "Bearer");
    case Access::Verdict::WrongToken:
      wrongToken(request.remoteAddress());
      return AnswerLate(std::move(r), [](QHttpServerResponder& held) {
        WriteError(held, Status::Unauthorized,
                   QCoreApplication::translate("WebServer", "Pogrešan pristupni ključ."),
                   "WWW-Authenticate", "Bearer error=\"invalid_token\"");
      });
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
  engine_.log().post(text);
}

}  // namespace irlpt::http
