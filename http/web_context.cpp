// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_context.h"

#include <QCoreApplication>
#include <QSysInfo>

#include "engine.h"

namespace irlpt::http {

WebContext::WebContext(Engine& e, const WebSettings& settings)
    : engine(e),
      devices{settings.receiverDevice, settings.outputsDevice, settings.brokerUrl, settings.lircd},
      shown(DeviceStatus(e, devices)),
      host(QSysInfo::machineHostName()),
      outputsTitle(settings.outputsTitle) {
  up.start();
}

QString ModeName(LineMode m) {
  const std::string_view word = LineModeWord(m);
  return QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
}

QStringList Messages(const MessageLog& log) {
  const QStringList all = log.messages();
  return all.mid(std::max<qsizetype>(0, all.size() - 50));
}

QJsonObject ReceivedJson(const Code& code, const std::string& name) {
  QJsonObject o = CodeJson(code);
  if (!name.empty()) o["name"] = QString::fromStdString(name);
  return o;
}

QJsonObject CodeJson(const Code& code) {
  const QByteArray bytes = QByteArray::fromStdString(code);
  const QString text = QString::fromUtf8(bytes);
  if (text.toUtf8() == bytes) return {{"code", text}, {"encoding", "utf-8"}};
  return {{"code", QString::fromLatin1(bytes)}, {"encoding", "latin-1"}};
}

QJsonObject FailureJson(int k, Learner::Failure why, const QString& text) {
  return QJsonObject{{"line", k}, {"state", Learner::FailureName(why)}, {"text", text}};
}

bool WebContext::isOn(int k) const { return engine.lines().isOn(k); }

QJsonObject WebContext::lineJson(int k) const {
  return QJsonObject{{"line", k},
                     {"name", engine.lines().name(k)},
                     {"named", engine.lines().named(k)},
                     {"mode", ModeName(engine.settings()[k].mode)},
                     {"state", isOn(k) ? "ON" : "OFF"},
                     {"learning", engine.learner().waitingFor() == k}};
}

LineView WebContext::lineView(int k) const {
  const std::string_view mode = LineModeWord(engine.settings()[k].mode);
  return LineView{.line = k,
                  .name = engine.lines().name(k),
                  .named = engine.lines().named(k),
                  .mode = QLatin1StringView(mode.data(), static_cast<qsizetype>(mode.size())),
                  .on = isOn(k),
                  .learning = engine.learner().waitingFor() == k};
}

QByteArray WebContext::espHomeStateJson(int k) const {
  const LineView v = lineView(k);
  return StateJson(v, QStringLiteral("switch/") + v.name);
}

int WebContext::lineNamed(const QByteArray& utf8) const {
  for (int k = 0; k < kChannels; ++k)
    if (engine.lines().name(k).toUtf8() == utf8) return k;
  return -1;
}

bool WebContext::isPulse(int k) const { return engine.settings()[k].mode == LineMode::Pulse; }

QJsonObject WebContext::buttonJson(int k) const {
  const QString name = engine.lines().name(k);
  return QJsonObject{{"id", QStringLiteral("button-d%1").arg(k)},
                     {"name", name},
                     {"name_id", QStringLiteral("button/") + name}};
}

QJsonObject WebContext::pingJson(bool config) const {
  QJsonObject o{{"uptime", up.elapsed() / 1000}};
  if (!config) return o;
  // ESPHome's device config: no firmware update and no log stream here.
  o["title"] = host;
  o["comment"] = "";
  o["ota"] = false;
  o["log"] = false;
  o["lang"] = "en";
  return o;
}

Devices WebContext::status() const { return DeviceStatus(engine, devices); }

QJsonObject WebContext::statusJson() const {
  const Devices s = status();
  auto device = [](const Device& d) -> QJsonValue {
    if (d.device.isEmpty() && d.text.isEmpty()) return QJsonValue::Null;
    return QJsonObject{{"device", d.device}, {"ok", d.ok}, {"text", d.text}};
  };
  QJsonObject status{{"receiver", device(s.receiver)},
                     {"outputs", device(s.outputs)},
                     {"broker", device(s.broker)}};
  // only where lircd feeds the receiver
  if (!s.lircd.device.isEmpty()) status["lircd"] = device(s.lircd);
  return status;
}

QJsonObject WebContext::learnJson(int k) const {
  const Learner& learner = engine.learner();
  if (learner.waitingFor() == k) return QJsonObject{{"line", k}, {"state", "waiting"}};
  const std::optional<Learner::Result>& r = learner.lastResult(k);
  if (!r) return QJsonObject{{"line", k}, {"state", "none"}};
  if (!r->learned) return FailureJson(k, r->why, r->text);
  QJsonObject o = CodeJson(r->code);
  o["line"] = k;
  o["state"] = "learned";
  o["stored"] = r->stored;
  o["text"] = r->stored ? QString()
                        : QCoreApplication::translate(
                              "WebServer", "kod nije spremljen u diode.dat (vidi poruke)");
  return o;
}

void WebContext::endClosedSessions() {
  streams.endSessions([this](const QByteArray& s) { return !access->sessionOpen(s); });
}

}  // namespace irlpt::http
