// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the handlers of every API area share: the engine, the face's own
// parts (the devices' status, the event streams, who may ask) and the JSON
// shapes more than one area answers with. Each area adds its routes from a
// file of its own:
//
//   page_routes.cpp    /, /login, /logout
//   line_routes.cpp    /api/lines, /api/lines/<k>, /api/status
//   switch_routes.cpp  /switch/d<k>, /switch/<name> and their turn_on|turn_off|toggle,
//                      /button/d<k>, /button/<name> and their press (ESPHome's shapes)
//   learn_routes.cpp   /api/lines/<k>/learn
//   event_routes.cpp   /api/events, /events, and what the streams follow

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "access.h"
#include "channel_settings.h"
#include "device_status.h"
#include "event_streams.h"
#include "json_text.h"
#include "learner.h"
#include "routes.h"
#include "web_link.h"

namespace irlpt {
class Engine;
class MessageLog;
}  // namespace irlpt

namespace irlpt::http {

struct WebContext {
  WebContext(Engine& engine, const WebSettings& settings);

  Engine& engine;
  DeviceNames devices;
  Devices shown;  // the status last told the streams
  EventStreams streams;
  std::optional<Access> access;  // from WebServer::listen: it knows the address
  QString host;                  // this machine's name, in the page's title and header
  QString outputsTitle;          // the device the lines drive, in the page's header
  QElapsedTimer up;              // since the face started: ESPHome's "uptime"
  QTimer ping;                   // ESPHome's ping on /events, while such a stream is open

  bool isOn(int k) const;
  QJsonObject lineJson(int k) const;
  LineView lineView(int k) const;
  // A state event: the line, with the id and value of /switch/d<k>.
  QByteArray stateJson(int k) const { return StateJson(lineView(k)); }
  // The same with ESPHome's "name_id" ("switch/<name>"), as /events tells it.
  QByteArray espHomeStateJson(int k) const;
  // The line named `utf8` (Lines::name), the first of that name; -1 if none.
  int lineNamed(const QByteArray& utf8) const;
  bool isPulse(int k) const;
  // A pulse line as ESPHome's button: {"id":"button-d<k>","name","name_id"}.
  QJsonObject buttonJson(int k) const;
  // ESPHome's ping: {"uptime": seconds}, and on a new stream its config too.
  QJsonObject pingJson(bool config) const;
  Devices status() const;
  QJsonObject statusJson() const;
  QJsonObject learnJson(int k) const;
  // Ends the event streams of sessions no longer open.
  void endClosedSessions();
};

QString ModeName(LineMode m);
// The recent messages, oldest first.
QStringList Messages(const MessageLog& log);
// A code as MQTT gives it: text that is UTF-8 (a lircd key such as
// "KEY_č daljinski") as that text, other bytes each as its own character.
QJsonObject CodeJson(const Code& code);
// A code received (the stream's `code` event): CodeJson, and "name" for a
// code kanali.ini's [names] names (`name` empty: none).
QJsonObject ReceivedJson(const Code& code, const std::string& name);
// A learn that ended without a code, as the API and the event stream give it.
QJsonObject FailureJson(int k, Learner::Failure why, const QString& text);

void AddPageRoutes(Routes& routes, WebContext& web);
void AddLineRoutes(Routes& routes, WebContext& web);
void AddSwitchRoutes(Routes& routes, WebContext& web);
void AddLearnRoutes(Routes& routes, WebContext& web);
void AddEventRoutes(Routes& routes, WebContext& web);
// The engine's changes into the event streams.
void FollowEngine(WebContext& web);

}  // namespace irlpt::http
