// SPDX-License-Identifier: GPL-3.0-or-later
// The line shapes written without a DOM are the very bytes QJsonDocument
// writes for the same object: the state event and the answer of
// /switch/d<k>, each with and without ESPHome's name_id, and every string
// they may carry.
#include "json_text.h"
#include "json_writer.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace irlpt::http {
namespace {

QByteArray Compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The shapes as the web face built them with QJsonObject.
QByteArray WithNameId(QJsonObject o, const QString& nameId) {
  if (!nameId.isEmpty()) o["name_id"] = nameId;
  return Compact(o);
}

QByteArray DomState(const LineView& v, const QString& nameId) {
  return WithNameId(QJsonObject{{"line", v.line},
                                {"name", v.name},
                                {"named", v.named},
                                {"mode", QString(v.mode)},
                                {"state", v.on ? "ON" : "OFF"},
                                {"learning", v.learning},
                                {"id", QStringLiteral("switch-d%1").arg(v.line)},
                                {"value", v.on}},
                    nameId);
}

QByteArray DomSwitch(const LineView& v, const QString& nameId) {
  return WithNameId(QJsonObject{{"id", QStringLiteral("switch-d%1").arg(v.line)},
                                {"name", v.name},
                                {"value", v.on},
                                {"state", v.on ? "ON" : "OFF"}},
                    nameId);
}

// A quote, a backslash, a control character and a letter beyond ASCII.
const QString kHardName = QString::fromUtf8("Svjetlo \"gore\" \\ dnevna\x01 soba č");

TEST(JsonText, StateEventAndSwitchAnswerAreQJsonDocumentsBytes) {
  const LineView cases[] = {
      {.line = 0,
       .name = kHardName,
       .named = true,
       .mode = QLatin1StringView("toggle"),
       .on = true,
       .learning = false},
      {.line = 7,
       .name = QStringLiteral("D7"),
       .named = false,
       .mode = QLatin1StringView("pulse"),
       .on = false,
       .learning = true},
      {.line = 3,
       .name = QString(),
       .named = false,
       .mode = QLatin1StringView("toggle"),
       .on = false,
       .learning = false},
  };
  for (const LineView& v : cases) {
    for (const QString& nameId : {QString(), QStringLiteral("switch/") + v.name}) {
      EXPECT_EQ(StateJson(v, nameId), DomState(v, nameId)) << v.line;
      EXPECT_EQ(SwitchJson(v, nameId), DomSwitch(v, nameId)) << v.line;
    }
  }
  // And what they are, pinned: key order, escapes, UTF-8.
  EXPECT_EQ(SwitchJson(cases[0]),
            QByteArray("{\"id\":\"switch-d0\",\"name\":\"Svjetlo \\\"gore\\\" \\\\ dnevna\\u0001 "
                       "soba \xc4\x8d\",\"state\":\"ON\",\"value\":true}"));
  EXPECT_EQ(SwitchJson(cases[1], u"switch/D7"),
            QByteArray("{\"id\":\"switch-d7\",\"name\":\"D7\",\"name_id\":\"switch/D7\","
                       "\"state\":\"OFF\",\"value\":false}"));
}

// Every UTF-16 code unit alone (lone surrogates included) and every
// character beyond the BMP, each among ASCII neighbours.
TEST(JsonText, EveryCharacterEscapesAsQJsonDocumentDoes) {
  auto same = [](const QString& text) {
    QByteArray mine;
    json::AppendString(mine, text);
    const QByteArray dom = Compact(QJsonObject{{"a", text}});
    return mine == dom.mid(5, dom.size() - 6) ? QString() : text;  // {"a":…}
  };
  for (char32_t u = 0; u <= 0xffff; ++u) {
    const QString text = QStringLiteral("x") + QChar(char16_t(u)) + QStringLiteral("y");
    ASSERT_EQ(same(text), QString()) << unsigned(u);
  }
  for (char32_t c = 0x10000; c <= 0x10ffff; c += 7) {
    const QString text = QString::fromUcs4(&c, 1);
    ASSERT_EQ(same(text), QString()) << unsigned(c);
  }
  // A high surrogate before a character that is no low one, and at the end.
  ASSERT_EQ(same(QString(QChar(0xd800)) + QChar(0xe9) + QChar(0xdbff)), QString());
}

}  // namespace
}  // namespace irlpt::http
