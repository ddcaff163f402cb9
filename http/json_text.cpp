// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_text.h"

#include "json_writer.h"

#include <utility>

namespace irlpt::http {
namespace {

void AppendBool(QByteArray& out, bool b) { out += b ? "true" : "false"; }

// Both shapes open with the id and close with the state and value; a name
// takes at most three bytes a UTF-16 unit (six for an escape, rare).
QByteArray Opened(const LineView& v) {
  QByteArray out;
  out.reserve(128 + v.name.size() * 3);
  out += "{\"id\":\"switch-d";
  out += QByteArray::number(v.line);
  out += '"';
  return out;
}

QByteArray Closed(QByteArray&& out, bool on) {
  out += on ? ",\"state\":\"ON\",\"value\":true}" : ",\"state\":\"OFF\",\"value\":false}";
  return std::move(out);
}

void AppendName(QByteArray& out, const LineView& v, QStringView nameId) {
  out += ",\"name\":";
  json::AppendString(out, v.name);
  if (nameId.isEmpty()) return;
  out += ",\"name_id\":";
  json::AppendString(out, nameId);
}

}  // namespace

QByteArray StateJson(const LineView& v, QStringView nameId) {
  QByteArray out = Opened(v);
  out += ",\"learning\":";
  AppendBool(out, v.learning);
  out += ",\"line\":";
  out += QByteArray::number(v.line);
  out += ",\"mode\":\"";
  out += QByteArrayView(v.mode.data(), v.mode.size());  // a word of ours: nothing to escape
  out += '"';
  AppendName(out, v, nameId);
  out += ",\"named\":";
  AppendBool(out, v.named);
  return Closed(std::move(out), v.on);
}

QByteArray SwitchJson(const LineView& v, QStringView nameId) {
  QByteArray out = Opened(v);
  AppendName(out, v, nameId);
  return Closed(std::move(out), v.on);
}

}  // namespace irlpt::http
