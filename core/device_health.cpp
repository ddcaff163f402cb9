// SPDX-License-Identifier: GPL-3.0-or-later
#include "device_health.h"

#include "reception.h"

namespace irlpt {

void DeviceHealth::followReceiver(Reception& reception) {
  reception_ = &reception;
  // Each change of the receiver comes with one of these: lost() when it
  // stops by itself, a message when lircd is back, the hand-over when the
  // capture window takes it or gives it back, and the engine's start
  // (receiverOpened; a receiver that cannot be opened says so within).
  connect(&reception, &Reception::receiverLost, this, [this] {
    lost_ = true;
    lookAtReceiver();
  });
  // A message is looked at only for the good news (lircd back): one that
  // goes before lost() must not show "closed" for a moment.
  connect(&reception.receiver(), &SerialControl::message, this, [this] {
    if (reception_->receiver().receiving()) lookAtReceiver();
  });
  connect(&reception, &Reception::portTaken, this, &DeviceHealth::receiverOpened);
  connect(&reception, &Reception::portGivenBack, this, &DeviceHealth::receiverOpened);
  lookAtReceiver();
}

void DeviceHealth::receiverOpened() {
  lost_ = false;
  lookAtReceiver();
}

void DeviceHealth::lookAtReceiver() {
  SerialControl& r = reception_->receiver();
  const bool receiving = r.receiving();
  if (receiving) lost_ = false;
  const Receiver now = receiving ? Receiver::Receiving : lost_ ? Receiver::Lost : Receiver::Closed;
  const std::optional<bool> lircd =
      r.deliversWholeCodes() ? std::optional<bool>(receiving) : std::nullopt;
  if (now == receiver_ && lircd == lircd_) return;
  receiver_ = now;
  lircd_ = lircd;
  emit changed();
}

void DeviceHealth::setOutputsWorking(bool working) { set(outputsWorking_, working); }
void DeviceHealth::setBroker(Link state) { set(broker_, state); }
void DeviceHealth::setWebListener(Link state) { set(webListener_, state); }

}  // namespace irlpt
