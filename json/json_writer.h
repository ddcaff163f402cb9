// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JSON text written straight into bytes for the fixed shapes the faces send
// (the web face's line events, MQTT's discovery configs and payloads): no
// QJsonObject to build and walk. The bytes are exactly QJsonDocument's
// compact text of the same object: keys in its (sorted) order, strings
// escaped as it escapes them, integers and booleans as it writes them
// (tests/mqtt/mqtt_payload_text_test.cpp and tests/http/json_text_test.cpp hold the
// two side by side).
// Only a writer: JSON is read with QJsonDocument.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>
#include <utility>
#include <vector>

namespace irlpt::json {

// `text` as a JSON string, quotes included, appended to `out`.
void AppendString(QByteArray& out, QStringView text);
QByteArray String(QStringView text);
QByteArray Bool(bool b);
QByteArray Number(int n);
// [..] of already written values.
QByteArray Array(const QList<QByteArray>& values);
QByteArray StringArray(const QStringList& texts);
QByteArray NumberArray(const QList<int>& numbers);

// An object as QJsonObject holds it: each key once (setting it again
// replaces its value), written in the order of its keys. The keys are ours:
// string literals of plain ASCII, so that order is their bytes'.
class Object {
 public:
  Object() = default;
  Object(std::initializer_list<std::pair<const char*, QByteArray>> members);
  // `value` already JSON text (String, Number, another object's text()…).
  Object& set(const char* key, QByteArray value);
  Object& set(const char* key, QStringView text) { return set(key, String(text)); }
  Object& set(const char* key, const char* word) {
    return set(key, String(QString::fromLatin1(word)));
  }
  Object& set(const char* key, bool b) { return set(key, Bool(b)); }
  Object& set(const char* key, int n) { return set(key, Number(n)); }
  Object& set(const char* key, const Object& o) { return set(key, o.text()); }
  // {"key":value,...}, the keys in order.
  QByteArray text() const;

 private:
  std::vector<std::pair<const char*, QByteArray>> members_;
};

}  // namespace irlpt::json
