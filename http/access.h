// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who may read and change the lines over HTTP.
//
// - A loopback listener checks the Host header: a page of another site whose
//   name an attacker points at 127.0.0.1 (DNS rebinding) sends its own name.
// - Nothing changes state by GET. A POST or DELETE that carries an Origin
//   other than this server's, or that the browser marks cross-site
//   (Sec-Fetch-Site), is refused: another site's page in the user's browser
//   cannot switch a line. A program sends no Origin: on a loopback listener
//   without a token, `curl -X POST` works as it is.
// - With a token every request but the login needs it: as
//   `Authorization: Bearer TOKEN`, or the session cookie the login sets
//   (HttpOnly, SameSite=Strict). Tokens are compared in constant time.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <deque>

namespace irlpt::http {

struct RequestHead {
  bool changes = false;  // POST, PUT, DELETE, PATCH
  QByteArray host, origin, fetchSite, authorization, cookie;
};

class Access {
 public:
  enum class Verdict { Allow, NoHost, ForeignHost, CrossSite, NeedLogin, WrongToken };
  static constexpr int kMaxSessions = 64;
  static inline const QByteArray kCookieName = "irlpt_sesija";

  // `port`: the listening port; `ownHost`: the listening address as a Host
  // names it ("127.0.0.2", "[::1]"); `token` empty: none.
  Access(bool loopbackListener, const QByteArray& ownHost, int port, QByteArray token);

  bool tokenRequired() const { return !token_.isEmpty(); }
  // Host and Origin only (what the login itself must pass).
  Verdict checkSite(const RequestHead& head) const;
  // Everything, for any request but the login.
  Verdict check(const RequestHead& head) const;
  bool tokenMatches(const QByteArray& candidate) const;
  // The token file read again: a new token ends every session (one opened
  // with a token that leaked among them). False when it is the same.
  bool replaceToken(const QByteArray& token);
  // A new session for a login with the right token: the cookie's value.
  QByteArray openSession();
  void closeSession(const QByteArray& cookieHeader);
  // The open session whose cookie lets `head` in (not a token's), else empty.
  QByteArray sessionOf(const RequestHead& head) const;
  bool sessionOpen(const QByteArray& session) const;

 private:
  bool hostAllowed(const QByteArray& host) const;
  QByteArray sessionOf(const QByteArray& cookieHeader) const;

  bool loopback_;
  // The Host values a loopback listener answers (written out once: every
  // request is checked against them).
  QList<QByteArray> hosts_;
  QByteArray token_;
  std::deque<QByteArray> sessions_;  // newest last
};

// "irlpt_sesija=...; HttpOnly; SameSite=Strict; Path=/" for `value`; an empty
// value clears the cookie.
QByteArray SessionCookie(const QByteArray& value);

}  // namespace irlpt::http
