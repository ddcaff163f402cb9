// SPDX-License-Identifier: GPL-3.0-or-later
#include "routes.h"

#include <QCoreApplication>

#include "channel_table.h"

namespace irlpt::http {
namespace {

constexpr QStringView kLine = u"<line>";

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

}  // namespace

QString LineText(int k) {
  return QCoreApplication::translate("WebServer", "Nema linije %1: linije su 0 do 7 (D0-D7).")
      .arg(k);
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
  for (const auto& [method, handler] : route.handlers)
    e.allow += (e.allow.isEmpty() ? "" : ", ") + MethodName(method);
  e.route = std::move(route);
  entries_.push_back(std::move(e));
}

Routes::Match Routes::find(const QString& path) const {
  for (const Entry& e : entries_) {
    if (!e.hasLine) {
      if (path == e.prefix) return {&e.route, -1, e.allow};
    } else if (path.startsWith(e.prefix)) {
      if (const std::optional<int> k = LineAt(path, e.prefix.size(), e.suffix))
        return {&e.route, *k, e.allow};
    }
  }
  return {};
}

const Handler& Routes::handler(const Match& match, Method method) const {
  if (match.line >= kChannels) throw ApiError{Status::NotFound, LineText(match.line)};
  if (method == Method::Head) method = Method::Get;
  for (const auto& [m, handler] : match.route->handlers)
    if (m == method) return handler;
  throw ApiError{Status::MethodNotAllowed,
                 QCoreApplication::translate("WebServer", match.route->wrongMethod),
                 {"Allow", match.allow.toByteArray()}};
}

}  // namespace irlpt::http
