// SPDX-License-Identifier: GPL-3.0-or-later
#include "device_status.h"

#include <QCoreApplication>

#include "engine.h"

namespace irlpt::http {

namespace {

QString ReceiverText(DeviceHealth::ReceiverState state, Face face) {
  switch (state) {
    case DeviceHealth::ReceiverState::Receiving:
      return QCoreApplication::translate("DeviceStatus", "otvoren");
    case DeviceHealth::ReceiverState::Lost:
      return QCoreApplication::translate("DeviceStatus",
                                         "izgubljen (uređaj je nestao ili lircd ne odgovara; "
                                         "vidi poruke)");
    case DeviceHealth::ReceiverState::Closed:
      break;
  }
  return face == Face::Windows
             ? QCoreApplication::translate(
                   "DeviceStatus", "zatvoren (prozor za učenje ga ima, ili se nije mogao otvoriti)")
             : QCoreApplication::translate(
                   "DeviceStatus", "zatvoren (nije se mogao otvoriti, ili lircd nije spojen)");
}

}  // namespace

Devices DeviceStatus(Engine& engine, const DeviceNames& names) {
  const DeviceHealth& health = engine.health();
  Devices s;
  s.receiver.device = names.receiver;
  s.receiver.ok = health.receiver() == DeviceHealth::ReceiverState::Receiving;
  s.receiver.text = ReceiverText(health.receiver(), engine.log().face());
  s.outputs.device = names.outputs;
  s.outputs.ok = health.outputsWorking();
  s.outputs.text =
      s.outputs.ok ? QCoreApplication::translate("DeviceStatus", "u redu")
                   : QCoreApplication::translate("DeviceStatus", "javio je grešku (vidi poruke)");
  if (names.lircd) {
    s.lircd.device = names.receiver;
    s.lircd.ok = health.lircdConnected().value_or(false);
    s.lircd.text = s.lircd.ok ? QCoreApplication::translate("DeviceStatus", "spojen")
                              : QCoreApplication::translate("DeviceStatus", "nije spojen");
  }
  if (health.broker() != DeviceHealth::Link::Unused) {
    s.broker.device = names.broker;
    s.broker.ok = health.broker() == DeviceHealth::Link::Up;
    s.broker.text = s.broker.ok ? QCoreApplication::translate("DeviceStatus", "spojen")
                                : QCoreApplication::translate("DeviceStatus", "nije spojen");
  }
  return s;
}

}  // namespace irlpt::http
