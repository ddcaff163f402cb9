// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_writer.h"

#include <algorithm>
#include <cstring>

namespace irlpt::json {
namespace {

// Builds compact JSON as UTF-8 bytes from the inside out: each value is written to finished text
// first, the array builders join such texts with commas, and an object keeps them by key until its
// text is asked for. Escaping happens in AppendString alone; bytes handed on as values are copied
// in as they are, so they must already be valid JSON.
char Hex(unsigned u) { return static_cast<char>(u < 10 ? '0' + u : 'a' + u - 10); }

// \uXXXX, lowercase as QJsonDocument writes it.
void AppendEscape(QByteArray& out, char16_t u) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += Hex((u >> shift) & 0xf);
}

// The comma goes before each value but the first, so an empty list gives just the two brackets.
QByteArray Joined(char open, const QList<QByteArray>& values, char close) {
  QByteArray out;
  out += open;
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += values[i];
  }
  out += close;
  return out;
}

}  // namespace

void AppendString(QByteArray& out, QStringView text) {
  out += '"';
  const char16_t* s = text.utf16();
  const char16_t* end = s + text.size();
  while (s != end) {
    const char16_t u = *s++;
    if (u < 0x80) {
      // 0x7f passes unescaped too: below 0x80 only control characters, the quote and the backslash
      // need an escape.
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
      // Two bytes, 5 + 6 bits: U+010D gives 0xc4 0x8d.
      out += static_cast<char>(0xc0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3f));
    } else if (!QChar::isSurrogate(u)) {
      out += static_cast<char>(0xe0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (u & 0x3f));
    } else if (QChar::isHighSurrogate(u) && s != end && QChar::isLowSurrogate(*s)) {
      // Takes the low half as well, so the loop does not meet it again as a lone surrogate: d83d
      // de00 is U+1F600, written f0 9f 98 80.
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

QByteArray String(QStringView text) {
  QByteArray out;
  out.reserve(text.size() + 2);
  AppendString(out, text);
  return out;
}

QByteArray Bool(bool b) { return b ? QByteArray("true") : QByteArray("false"); }

QByteArray Number(int n) { return QByteArray::number(n); }

QByteArray Array(const QList<QByteArray>& values) { return Joined('[', values, ']'); }

QByteArray StringArray(const QStringList& texts) {
  QList<QByteArray> values;
  values.reserve(texts.size());
  for (const QString& t : texts) values.push_back(String(t));
  return Array(values);
}

QByteArray NumberArray(const QList<int>& numbers) {
  QList<QByteArray> values;
  values.reserve(numbers.size());
  for (int n : numbers) values.push_back(Number(n));
  return Array(values);
}

Object::Object(std::initializer_list<std::pair<const char*, QByteArray>> members) {
  for (const auto& [key, value] : members) set(key, value);
}

// Keys are compared by content, but only the pointer is kept: the key's characters must outlive
// the object.
Object& Object::set(const char* key, QByteArray value) {
  for (auto& member : members_)
    if (std::strcmp(member.first, key) == 0) {
      member.second = std::move(value);
      return *this;
    }
  members_.emplace_back(key, std::move(value));
  return *this;
}

QByteArray Object::text() const {
  // Pointers are sorted instead of the members, which leaves this const object untouched and
  // copies no value.
  std::vector<const std::pair<const char*, QByteArray>*> sorted;
  sorted.reserve(members_.size());
  qsizetype size = 2;
  for (const auto& member : members_) {
    sorted.push_back(&member);
    // The 4 is two quotes, a colon and a comma; {"a":1} reserves 8 bytes and uses 7.
    size += std::strlen(member.first) + 4 + member.second.size();
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const auto* a, const auto* b) { return std::strcmp(a->first, b->first) < 0; });
  QByteArray out;
  out.reserve(size);
  out += '{';
  for (const auto* member : sorted) {
    if (member != sorted.front()) out += ',';
    out += '"';
    out += member->first;  // plain ASCII: nothing to escape
    out += "\":";
    out += member->second;
  }
  out += '}';
  return out;
}

}  // namespace irlpt::json
