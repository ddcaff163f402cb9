// SPDX-License-Identifier: GPL-3.0-or-later
#include "page.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace irlpt::http {
namespace {

QByteArray Resource(const QString& name) {
  QFile f(QStringLiteral(":/irlpt/http/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Esc(const QString& s) { return s.toHtmlEscaped(); }

// The page's texts come in the program's language: the HTML's own from
// here, page.js's from a JSON object the page carries (the catalogue's
// tools read no JavaScript).
QString T(const char* text) { return QCoreApplication::translate("Page", text); }

struct PageText {
  const char* key;
  const char* text;
};

// {{key}} in index.html and login.html.
constexpr PageText kHtmlTexts[] = {
    // the page's language code, for <html lang>
    {"lang", QT_TRANSLATE_NOOP("Page", "hr")},
    {"title", QT_TRANSLATE_NOOP("Page", "irlpt – linije")},
    {"live", QT_TRANSLATE_NOOP("Page", "bez osvježavanja")},
    {"lines", QT_TRANSLATE_NOOP("Page", "Linije")},
    {"last-code", QT_TRANSLATE_NOOP("Page", "Zadnji primljeni kod:")},
    {"devices", QT_TRANSLATE_NOOP("Page", "Uređaji")},
    {"messages", QT_TRANSLATE_NOOP("Page", "Poruke")},
    {"login-title", QT_TRANSLATE_NOOP("Page", "irlpt – prijava")},
    {"login", QT_TRANSLATE_NOOP("Page", "Prijava")},
    {"token",
     QT_TRANSLATE_NOOP("Page", "Pristupni ključ (prvi redak datoteke zadane s --http-token-file)")},
    {"log-in", QT_TRANSLATE_NOOP("Page", "Prijavi se")},
};

// texts[key] in page.js.
constexpr PageText kScriptTexts[] = {
    {"on", QT_TRANSLATE_NOOP("Page", "uključena")},
    {"off", QT_TRANSLATE_NOOP("Page", "isključena")},
    {"stored", QT_TRANSLATE_NOOP("Page", "Naučen kod: %1 (spremljen u diode.dat)")},
    {"not-stored", QT_TRANSLATE_NOOP("Page", "Naučen kod: %1 (nije spremljen: %2)")},
    {"cancelled", QT_TRANSLATE_NOOP("Page", "Učenje prekinuto.")},
    {"unused", QT_TRANSLATE_NOOP("Page", "nije u uporabi")},
    {"silent", QT_TRANSLATE_NOOP("Page", "Program se ne javlja: %1")},
    {"error", QT_TRANSLATE_NOOP("Page", "Greška.")},
    {"live", QT_TRANSLATE_NOOP("Page", "uživo")},
    {"lost", QT_TRANSLATE_NOOP("Page", "veza prekinuta od %1")},
    {"long-press", QT_TRANSLATE_NOOP("Page", "%1 (dugi pritisak)")},
};

QByteArray WithTexts(QByteArray page) {
  for (const PageText& t : kHtmlTexts)
    page.replace("{{" + QByteArray(t.key) + "}}", Esc(T(t.text)).toUtf8());
  return page;
}

// The script's texts as JSON inside <script>: a "<" in a text must not end
// the element, and JSON reads \u003c as "<".
QByteArray ScriptTexts() {
  QJsonObject texts;
  for (const PageText& t : kScriptTexts) texts[QLatin1String(t.key)] = T(t.text);
  return QJsonDocument(texts).toJson(QJsonDocument::Compact).replace("<", "\\u003c");
}

QString ModeText(const QString& mode) {
  if (mode == u"pulse") return T(QT_TRANSLATE_NOOP("Page", "impuls"));
  if (mode == u"on") return T(QT_TRANSLATE_NOOP("Page", "samo uključuje"));
  if (mode == u"off") return T(QT_TRANSLATE_NOOP("Page", "samo isključuje"));
  return T(QT_TRANSLATE_NOOP("Page", "preklapa"));
}

QString LineCard(int k, const PageState& s) {
  // The label says "D<k>" already: an unnamed line shows no name beside it.
  const QString name = s.named[k] ? s.names.value(k) : QString();
  const bool pulse = s.modes.value(k) == u"pulse";
  QString buttons;
  if (pulse) {
    buttons = QStringLiteral("<button data-state=\"ON\">%1</button>")
                  .arg(Esc(T(QT_TRANSLATE_NOOP("Page", "Impuls"))));
  } else {
    buttons = QStringLiteral(
                  "<button data-state=\"ON\">%1</button><button data-state=\"OFF\">%2</button>"
                  "<button data-state=\"TOGGLE\">%3</button>")
                  .arg(Esc(T(QT_TRANSLATE_NOOP("Page", "Uključi"))),
                       Esc(T(QT_TRANSLATE_NOOP("Page", "Isključi"))),
                       Esc(T(QT_TRANSLATE_NOOP("Page", "Promijeni"))));
  }
  const bool learning = s.learning == k;
  return QStringLiteral(
             "<li class=\"line %1\" id=\"d%2\" data-line=\"%2\" data-mode=\"%3\">"
             "<div class=\"head\"><span class=\"lamp\" aria-hidden=\"true\"></span>"
             "<span class=\"label\">D%2</span><span class=\"name\">%4</span>"
             "<span class=\"state\">%5</span></div>"
             "<div class=\"mode\">%6</div>"
             "<div class=\"buttons\">%7<button class=\"learn\" data-learn>%9</button></div>"
             "<div class=\"learning\"%8>%10 <button data-cancel>%11</button></div>"
             "<div class=\"result\" aria-live=\"polite\"></div></li>\n")
      .arg(s.on[k] ? QStringLiteral("on") : QStringLiteral("off"))
      .arg(k)
      .arg(Esc(s.modes.value(k)), Esc(name),
           s.on[k] ? T(QT_TRANSLATE_NOOP("Page", "uključena"))
                   : T(QT_TRANSLATE_NOOP("Page", "isključena")),
           ModeText(s.modes.value(k)), buttons, learning ? QString() : QStringLiteral(" hidden"),
           Esc(T(QT_TRANSLATE_NOOP("Page", "Nauči kod"))),
           Esc(T(QT_TRANSLATE_NOOP("Page", "Pritisnite tipku daljinskog upravljača…"))),
           Esc(T(QT_TRANSLATE_NOOP("Page", "Odustani"))));
}

QString DeviceRow(const char* id, const QString& label, const Device& d) {
  if (d.device.isEmpty() && d.text.isEmpty())
    return QStringLiteral("<div id=\"%1\" class=\"device none\"><dt>%2</dt><dd>%3</dd></div>")
        .arg(QLatin1String(id), label, Esc(T(QT_TRANSLATE_NOOP("Page", "nije u uporabi"))));
  return QStringLiteral(
             "<div id=\"%1\" class=\"device %2\"><dt>%3</dt><dd><span class=\"dev\">%4</span> "
             "<span class=\"text\">%5</span></dd></div>")
      .arg(QLatin1String(id), d.ok ? QStringLiteral("ok") : QStringLiteral("bad"), label,
           Esc(d.device), Esc(d.text));
}

QByteArray Fill(QByteArray page, const char* marker, const QString& html) {
  return page.replace(marker, html.toUtf8());
}

// The header's line: which machine, and the device its lines drive.
QString Where(const PageState& s) {
  return QStringLiteral("<span class=\"host\">%1</span> · <span class=\"outputs\">%2</span>")
      .arg(Esc(T(QT_TRANSLATE_NOOP("Page", "računalo %1")).arg(s.host)),
           Esc(T(QT_TRANSLATE_NOOP("Page", "linije: %1")).arg(s.outputs)));
}

}  // namespace

QByteArray MainPage(const PageState& s) {
  QString lines, messages;
  for (int k = 0; k < kChannels; ++k) lines += LineCard(k, s);
  for (qsizetype i = std::max<qsizetype>(0, s.messages.size() - kPageMessages);
       i < s.messages.size(); ++i)
    messages += QStringLiteral("<li>%1</li>").arg(Esc(s.messages[i]));
  const QString status =
      DeviceRow("receiver", T(QT_TRANSLATE_NOOP("Page", "Prijemnik")), s.status.receiver) +
      DeviceRow("outputs", T(QT_TRANSLATE_NOOP("Page", "Izlazi")), s.status.outputs) +
      DeviceRow("broker", QStringLiteral("MQTT"), s.status.broker) +
      (s.status.lircd.device.isEmpty()
           ? QString()
           : DeviceRow("lircd", QStringLiteral("lircd"), s.status.lircd));
  QByteArray page = WithTexts(Resource(QStringLiteral("index.html")));
  page = page.replace("<!--TEXTS-->", ScriptTexts());
  page = Fill(page, "<!--TITLE-HOST-->",
              s.host.isEmpty() ? QString() : QStringLiteral(" – ") + Esc(s.host));
  page = Fill(page, "<!--WHERE-->", Where(s));
  page = Fill(page, "<!--LINES-->", lines);
  page = Fill(page, "<!--STATUS-->", status);
  page = Fill(page, "<!--MESSAGES-->", messages);
  page = Fill(
      page, "<!--LOGOUT-->",
      s.loggedIn
          ? QStringLiteral("<form method=\"post\" action=\"/logout\"><button>%1</button></form>")
                .arg(Esc(T(QT_TRANSLATE_NOOP("Page", "Odjava"))))
          : QString());
  return page;
}

QByteArray LoginPage(const QString& error) {
  return Fill(
      WithTexts(Resource(QStringLiteral("login.html"))), "<!--ERROR-->",
      error.isEmpty() ? QString() : QStringLiteral("<p class=\"error\">%1</p>").arg(Esc(error)));
}

std::optional<Asset> PageAsset(const QString& path) {
  static const std::array<std::pair<const char16_t*, const char*>, 3> kAssets = {{
      {u"/page.js", "text/javascript; charset=utf-8"},
      {u"/page.css", "text/css; charset=utf-8"},
      {u"/favicon.svg", "image/svg+xml"},
  }};
  for (const auto& [name, type] : kAssets)
    if (path == name) return Asset{Resource(path.mid(1)), type};
  return std::nullopt;
}

}  // namespace irlpt::http
