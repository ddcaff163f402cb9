#include "page.h"

#include <QFile>

namespace irlpt::http {
namespace {

QByteArray Resource(const QString& name) {
  QFile f(QStringLiteral(":/irlpt/http/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Esc(const QString& s) { return s.toHtmlEscaped(); }

QString ModeText(const QString& mode) {
  if (mode == u"pulse") return QStringLiteral("impuls");
  if (mode == u"on") return QStringLiteral("samo uključuje");
  if (mode == u"off") return QStringLiteral("samo isključuje");
  return QStringLiteral("preklapa");
}

QString LineCard(int k, const PageState& s) {
  const QString name = s.names.value(k);
  const bool pulse = s.modes.value(k) == u"pulse";
  QString buttons;
  if (pulse) {
    buttons = QStringLiteral("<button data-state=\"ON\">Impuls</button>");
  } else {
    buttons = QStringLiteral(
        "<button data-state=\"ON\">Uključi</button><button data-state=\"OFF\">Isključi</button>"
        "<button data-state=\"TOGGLE\">Promijeni</button>");
  }
  const bool learning = s.learning == k;
  return QStringLiteral(
             "<li class=\"line %1\" id=\"d%2\" data-line=\"%2\" data-mode=\"%3\">"
             "<div class=\"head\"><span class=\"lamp\" aria-hidden=\"true\"></span>"
             "<span class=\"label\">D%2</span><span class=\"name\">%4</span>"
             "<span class=\"state\">%5</span></div>"
             "<div class=\"mode\">%6</div>"
             "<div class=\"buttons\">%7<button class=\"learn\" data-learn>Nauči kod</button></div>"
             "<div class=\"learning\"%8>Pritisnite tipku daljinskog upravljača… "
             "<button data-cancel>Odustani</button></div>"
             "<div class=\"result\" aria-live=\"polite\"></div></li>\n")
      .arg(s.on[k] ? QStringLiteral("on") : QStringLiteral("off"))
      .arg(k)
      .arg(Esc(s.modes.value(k)), name.isEmpty() ? QStringLiteral("D%1").arg(k) : Esc(name),
           s.on[k] ? QStringLiteral("uključena") : QStringLiteral("isključena"),
           ModeText(s.modes.value(k)), buttons, learning ? QString() : QStringLiteral(" hidden"));
}

QString DeviceRow(const char* id, const QString& label, const Device& d) {
  if (d.device.isEmpty() && d.text.isEmpty())
    return QStringLiteral(
               "<div id=\"%1\" class=\"device none\"><dt>%2</dt><dd>nije u uporabi</dd></div>")
        .arg(QLatin1String(id), label);
  return QStringLiteral(
             "<div id=\"%1\" class=\"device %2\"><dt>%3</dt><dd><span class=\"dev\">%4</span> "
             "<span class=\"text\">%5</span></dd></div>")
      .arg(QLatin1String(id), d.ok ? QStringLiteral("ok") : QStringLiteral("bad"), label,
           Esc(d.device), Esc(d.text));
}

QByteArray Fill(QByteArray page, const char* marker, const QString& html) {
  return page.replace(marker, html.toUtf8());
}

}  // namespace

QByteArray MainPage(const PageState& s) {
  QString lines, messages;
  for (int k = 0; k < kChannels; ++k) lines += LineCard(k, s);
  for (qsizetype i = std::max<qsizetype>(0, s.messages.size() - kPageMessages);
       i < s.messages.size(); ++i)
    messages += QStringLiteral("<li>%1</li>").arg(Esc(s.messages[i]));
  const QString status = DeviceRow("receiver", QStringLiteral("Prijemnik"), s.status.receiver) +
                         DeviceRow("outputs", QStringLiteral("Izlazi"), s.status.outputs) +
                         DeviceRow("broker", QStringLiteral("MQTT"), s.status.broker);
  QByteArray page = Resource(QStringLiteral("index.html"));
  page = Fill(page, "<!--LINES-->", lines);
  page = Fill(page, "<!--STATUS-->", status);
  page = Fill(page, "<!--MESSAGES-->", messages);
  page = Fill(page, "<!--LOGOUT-->",
              s.loggedIn
                  ? QStringLiteral(
                        "<form method=\"post\" action=\"/logout\"><button>Odjava</button></form>")
                  : QString());
  return page;
}

QByteArray LoginPage(const QString& error) {
  return Fill(
      Resource(QStringLiteral("login.html")), "<!--ERROR-->",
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
