// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed JSON shapes a line change is told in (the state event and the
// answer of /switch/d<k>, each also with ESPHome's "name_id"), written straight into bytes: no
// QJsonObject to build and walk for each change. The bytes are exactly QJsonDocument's compact text
// of the same object: keys in its (sorted) order, strings escaped as it escapes them
// (tests/http/json_text_test.cpp holds the two side by side); its strings are json::AppendString's
// (json_writer.h), as MQTT's payloads'.

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace irlpt::http {

// One line as the shapes show it.
struct LineView {
  int line = 0;
  QString name;
  bool named = false;
  QLatin1StringView mode;  // LineModeWord: plain ASCII
  bool on = false;
  bool learning = false;
};

// {"id","learning","line","mode","name","named","state","value"}: a state event;
// with a `nameId` ("switch/<name>"), "name_id" after "name", as /events tells it.
QByteArray StateJson(const LineView& v, QStringView nameId = {});
// {"id","name","state","value"}: /switch/d<k>; with a `nameId`, "name_id" after
// "name": /switch/<name>.
QByteArray SwitchJson(const LineView& v, QStringView nameId = {});

}  // namespace irlpt::http
