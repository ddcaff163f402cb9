// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_text.h"

#include <utility>

namespace irlpt::http {
namespace {

char Hex(unsigned u) { return static_cast<char>(u < 10 ? '0' + u : 'a' + u - 10); }

// \uXXXX, lowercase as QJsonDocument writes it.
void AppendEscape(QByteArray& out, char16_t u) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += Hex((u >> shift) & 0xf);
}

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

}  // namespace

void AppendJsonString(QByteArray& out, QStringView text) {
  out += '"';
  const char16_t* s = text.utf16();
  const char16_t* end = s + text.size();
  while (s != end) {
    const char16_t u = *s++;
    if (u < 0x80) {
      if (u >= 0x20 && u != '"' && u != '\\') {
        out += static_cast<char>(u);
        continue;
      }
      out += '\\';
      switch (u) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '\b':
          out += 'b';
          break;
        case '\f':
          out += 'f';
          break;
        case '\n':
          out += 'n';
          break;
        case '\r':
          out += 'r';
          break;
        case '\t':
          out += 't';
          break;
        default:
          out += "u00";
          out += Hex(u >> 4);
          out += Hex(u & 0xf);
      }
    } else if (u < 0x800) {
      out += static_cast<char>(0xc0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3f));
    } else if (!QChar::isSurrogate(u)) {
      out += static_cast<char>(0xe0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (u & 0x3f));
    } else if (QChar::isHighSurrogate(u) && s != end && QChar::isLowSurrogate(*s)) {
      const char32_t c = QChar::surrogateToUcs4(u, *s++);
      out += static_cast<char>(0xf0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      AppendEscape(out, u);  // a lone surrogate is no UTF-8
    }
  }
  out += '"';
}

namespace {

void AppendName(QByteArray& out, const LineView& v, QStringView nameId) {
  out += ",\"name\":";
  AppendJsonString(out, v.name);
  if (nameId.isEmpty()) return;
  out += ",\"name_id\":";
  AppendJsonString(out, nameId);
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
