// SPDX-License-Identifier: GPL-3.0-or-later
#include "access.h"

#include <QList>
#include <QRandomGenerator>

namespace irlpt::http {
namespace {

bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b) {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (qsizetype i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
  return diff == 0;
}

}  // namespace

Access::Access(bool loopbackListener, const QByteArray& ownHost, int port, QByteArray token)
    : loopback_(loopbackListener), token_(std::move(token)) {
  const QByteArray suffix = ':' + QByteArray::number(port);
  // The listener's own address too: one on 127.0.0.2 is opened as such.
  for (const QByteArray& name :
       {QByteArray("127.0.0.1"), QByteArray("localhost"), QByteArray("[::1]"), ownHost}) {
    hosts_ << name + suffix;
    if (port == 80) hosts_ << name;
  }
}

bool Access::hostAllowed(const QByteArray& host) const {
  if (!loopback_) return true;
  for (const QByteArray& allowed : hosts_)
    if (host.compare(allowed, Qt::CaseInsensitive) == 0) return true;
  return false;
}

Access::Verdict Access::checkSite(const RequestHead& h) const {
  // Every browser sends a Host. None at all is also what Qt HttpServer hands
  // on when a request had more than 100 header fields (it drops them all,
  // Host and Origin too): a page elsewhere could pass the checks below that
  // way, so a loopback listener answers no request without one.
  if (loopback_ && h.host.isEmpty()) return Verdict::NoHost;
  if (!hostAllowed(h.host)) return Verdict::ForeignHost;
  if (!h.changes) return Verdict::Allow;
  if (h.fetchSite == "cross-site" || h.fetchSite == "same-site") return Verdict::CrossSite;
  // The page's own origin, over plain HTTP or through a TLS proxy that
  // passes the Host on (the way the README suggests for a network).
  if (!h.origin.isEmpty() && h.origin != "http://" + h.host && h.origin != "https://" + h.host)
    return Verdict::CrossSite;
  return Verdict::Allow;
}

Access::Verdict Access::check(const RequestHead& h) const {
  if (const Verdict v = checkSite(h); v != Verdict::Allow) return v;
  if (!tokenRequired()) return Verdict::Allow;
  if (!h.authorization.isEmpty()) {
    // An authentication scheme's name has no case ("bearer" from some clients).
    if (h.authorization.left(7).toLower() != "bearer ") return Verdict::WrongToken;
    return tokenMatches(h.authorization.mid(7).trimmed()) ? Verdict::Allow : Verdict::WrongToken;
  }
  return sessionOpen(sessionOf(h.cookie)) ? Verdict::Allow : Verdict::NeedLogin;
}

bool Access::sessionOpen(const QByteArray& session) const {
  bool open = false;
  for (const QByteArray& s : sessions_)
    open = (!session.isEmpty() && ConstantTimeEqual(s, session)) || open;
  return open;
}

QByteArray Access::sessionOf(const RequestHead& h) const {
  if (!tokenRequired() || !h.authorization.isEmpty()) return {};
  const QByteArray session = sessionOf(h.cookie);
  return sessionOpen(session) ? session : QByteArray();
}

bool Access::tokenMatches(const QByteArray& candidate) const {
  return tokenRequired() && ConstantTimeEqual(token_, candidate);
}

bool Access::replaceToken(const QByteArray& token) {
  if (ConstantTimeEqual(token_, token)) return false;
  token_ = token;
  sessions_.clear();
  return true;
}

QByteArray Access::openSession() {
  quint32 words[8];
  QRandomGenerator::system()->fillRange(words);
  QByteArray id = QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
  sessions_.push_back(id);
  if (sessions_.size() > kMaxSessions) sessions_.pop_front();
  return id;
}

void Access::closeSession(const QByteArray& cookieHeader) {
  const QByteArray session = sessionOf(cookieHeader);
  std::erase(sessions_, session);
}

// The Cookie header is "name=value; name2=value2".
QByteArray Access::sessionOf(const QByteArray& cookieHeader) const {
  for (const QByteArray& pair : cookieHeader.split(';')) {
    const QByteArray p = pair.trimmed();
    if (p.startsWith(kCookieName + '=')) return p.mid(kCookieName.size() + 1);
  }
  return {};
}

QByteArray SessionCookie(const QByteArray& value) {
  return Access::kCookieName + '=' + value + "; HttpOnly; SameSite=Strict; Path=/" +
         (value.isEmpty() ? "; Max-Age=0" : "");
}

}  // namespace irlpt::http
