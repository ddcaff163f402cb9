// SPDX-License-Identifier: GPL-3.0-or-later
#include "routes.h"

#include <QCoreApplication>

#include "channel_table.h"

namespace irlpt::http {
namespace {

constexpr QStringView kLine = u"<line>";
constexpr QStringView kName = u"<name>";

QByteArray MethodName(Method m) {
  switch (m) {
    case Method::Get:
      return "GET";
    case Method::Post:
      return "POST";
    case Method::Put:
      return "PUT";
    case Method::Delete:
      return "DELETE";
    case Method::Patch:
      return "PATCH";
    default:
      return "OPTIONS";
  }
}

// The line number at `at` in `path`: one to three ASCII digits, then `rest`.
std::optional<int> LineAt(const QString& path, qsizetype at, QStringView rest) {
  qsizetype end = at;
  while (end < path.size() && end - at < 4 && path[end] >= u'0' && path[end] <= u'9') ++end;
  const qsizetype digits = end - at;
  if (digits < 1 || digits > 3 || QStringView(path).mid(end) != rest) return std::nullopt;
  return QStringView(path).mid(at, digits).toInt();
}

// A segment of a path as ESPHome's web server reads it: %XX as its byte,
// '+' as a space.
QByteArray Decoded(QByteArray segment) {
  return QByteArray::fromPercentEncoding(segment.replace('+', ' '));
}

}  // namespace

QString LineText(int k) {
  return QCoreApplication::translate("WebServer", "Nema linije %1: linije su 0 do 7 (D0-D7).")
      .arg(k);
}

QString NameText(const QString& name) {
  return QCoreApplication::translate(
             "WebServer",
             "Nema linije imena „%1”: ime je name= u kanali.ini, inače D0 do D7 (velikim D).")
      .arg(name);
}

ApiError NotFound() {
  return {Status::NotFound, QCoreApplication::translate("WebServer", "Nema te stranice.")};
}

void Routes::add(Route route) {
  Entry e;
  const qsizetype at = route.pattern.indexOf(kLine);
  e.hasLine = at >= 0;
  e.prefix = e.hasLine ? route.pattern.left(at) : route.pattern;
  if (e.hasLine) e.suffix = route.pattern.mid(at + kLine.size());
  if (route.pattern.contains(kName)) {
    e.segments = route.pattern.toUtf8().split('/');
    for (qsizetype i = 0; i < e.segments.size(); ++i)
      if (e.segments[i] == kName.toLatin1()) {
        e.nameAt = i;
        e.segments[i].clear();
      }
  }
  for (const auto& [method, handler] : route.handlers)
    e.allow += (e.allow.isEmpty() ? "" : ", ") + MethodName(method);
  e.route = std::move(route);
  entries_.push_back(std::move(e));
}

Routes::Match Routes::find(const QString& path, const QByteArray& encoded) const {
  std::optional<QList<QByteArray>> cut;  // the path's segments, once a <name> pattern needs them
  for (const Entry& e : entries_) {
    if (e.nameAt >= 0) {
      if (!cut) cut = encoded.split('/');
      const QList<QByteArray>& segments = *cut;
      if (segments.size() != e.segments.size()) continue;
      bool same = true;
      for (qsizetype i = 0; same && i < segments.size(); ++i)
        same = i == e.nameAt || Decoded(segments[i]) == e.segments[i];
      if (!same) continue;
      const QByteArray name = Decoded(segments[e.nameAt]);
      return {&e.route, lineNamed_ ? lineNamed_(name) : -1, e.allow, true, QString::fromUtf8(name)};
    }
    if (!e.hasLine) {
      if (path == e.prefix) return {&e.route, -1, e.allow, false, {}};
    } else if (path.startsWith(e.prefix)) {
      if (const std::optional<int> k = LineAt(path, e.prefix.size(), e.suffix))
        return {&e.route, *k, e.allow, false, {}};
    }
  }
  return {};
}

const Handler& Routes::handler(const Match& match, Method method) const {
  if (match.byName && match.line < 0) throw ApiError{Status::NotFound, NameText(match.name)};
  if (match.line >= kChannels) throw ApiError{Status::NotFound, LineText(match.line)};
  if (match.line >= 0 && match.route->notFor)
    if (const QString text = match.route->notFor(match.line); !text.isEmpty())
      throw ApiError{Status::NotFound, text};
  if (method == Method::Head) method = Method::Get;
  for (const auto& [m, handler] : match.route->handlers)
    if (m == method) return handler;
  throw ApiError{Status::MethodNotAllowed,
                 QCoreApplication::translate("WebServer", match.route->wrongMethod),
                 {"Allow", match.allow.toByteArray()}};
}

std::vector<std::pair<QString, QByteArray>> Routes::table() const {
  std::vector<std::pair<QString, QByteArray>> all;
  for (const Entry& e : entries_) all.emplace_back(e.route.pattern, e.allow);
  return all;
}

}  // namespace irlpt::http
