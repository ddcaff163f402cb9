// SPDX-License-Identifier: GPL-3.0-or-later
#include "device_watch.h"

#include <QCoreApplication>

#include "engine.h"

namespace irlpt::http {

DeviceWatch::DeviceWatch(Engine& engine, const WebSettings& settings, QObject* parent)
    : QObject(parent),
      engine_(engine),
      receiverDevice_(settings.receiverDevice),
      outputsDevice_(settings.outputsDevice),
      brokerUrl_(settings.brokerUrl),
      brokerConnected_(settings.brokerConnected) {
  Reception& reception = engine.reception();
  connect(&reception, &Reception::portTaken, this, &DeviceWatch::look);
  connect(&reception, &Reception::portGivenBack, this, &DeviceWatch::look);
  // A fault of a device is a message; a look after it is cheap.
  connect(&engine.log(), &MessageLog::posted, this, &DeviceWatch::look);
  connect(&engine.health(), &DeviceHealth::changed, this, &DeviceWatch::look);
  last_ = status();
  const bool lirc = reception.receiver().deliversWholeKeys();
  if (brokerConnected_ || lirc) {
    poll_.setInterval(kLookMs);
    connect(&poll_, &QTimer::timeout, this, &DeviceWatch::look);
    poll_.start();
  }
}

void DeviceWatch::look() {
  const Devices now = status();
  if (now == last_) return;
  last_ = now;
  emit changed();
}

Devices DeviceWatch::status() const {
  Devices s;
  s.receiver.device = receiverDevice_;
  s.receiver.ok = engine_.reception().receiving();
  s.receiver.text =
      s.receiver.ok ? QCoreApplication::translate("DeviceWatch", "otvoren")
      : engine_.log().face() == Face::Windows
          ? QCoreApplication::translate(
                "DeviceWatch", "zatvoren (prozor za učenje ga ima, ili se nije mogao otvoriti)")
          : QCoreApplication::translate("DeviceWatch",
                                        "zatvoren (nije se mogao otvoriti, ili lircd nije spojen)");
  s.outputs.device = outputsDevice_;
  s.outputs.ok = engine_.health().outputsWorking();
  s.outputs.text =
      s.outputs.ok ? QCoreApplication::translate("DeviceWatch", "u redu")
                   : QCoreApplication::translate("DeviceWatch", "javio je grešku (vidi poruke)");
  if (brokerConnected_) {
    s.broker.device = brokerUrl_;
    s.broker.ok = brokerConnected_();
    s.broker.text = s.broker.ok ? QCoreApplication::translate("DeviceWatch", "spojen")
                                : QCoreApplication::translate("DeviceWatch", "nije spojen");
  }
  return s;
}

}  // namespace irlpt::http
