// SPDX-License-Identifier: GPL-3.0-or-later
#include "device_health.h"

#include "reception.h"

namespace irlpt {

void DeviceHealth::followReceiver(Reception& reception) {
  reception_ = &reception;
  // The receiver tells each change of receiving() (opened, lircd connected,
  // closed, lost) and, after a loss, lost(). The look at a stop waits for
  // the event loop, so that a loss shows as lost at once, never "closed"
  // for a moment before it.
  Receiver& receiver = reception.receiver();
  connect(&receiver, &Receiver::receivingChanged, this, [this](bool receiving) {
    if (receiving)
      lookAtReceiver();
    else
      QMetaObject::invokeMethod(this, &DeviceHealth::lookAtReceiver, Qt::QueuedConnection);
  });
  connect(&reception, &Reception::receiverLost, this, [this] {
    lost_ = true;
    lookAtReceiver();
  });
  // Closed or opened as asked: no longer lost.
  connect(&reception, &Reception::portTaken, this, &DeviceHealth::receiverOpened);
  connect(&reception, &Reception::portGivenBack, this, &DeviceHealth::receiverOpened);
  lookAtReceiver();
}

void DeviceHealth::receiverOpened() {
  lost_ = false;
  lookAtReceiver();
}

void DeviceHealth::lookAtReceiver() {
  const Receiver& r = reception_->receiver();
  const bool receiving = r.receiving();
  if (receiving) lost_ = false;
  const ReceiverState now = receiving ? ReceiverState::Receiving
                            : lost_   ? ReceiverState::Lost
                                      : ReceiverState::Closed;
  const std::optional<bool> lircd = r.fedByDaemon() ? std::optional<bool>(receiving) : std::nullopt;
  if (now == receiver_ && lircd == lircd_) return;
  receiver_ = now;
  lircd_ = lircd;
  emit changed();
}

void DeviceHealth::setOutputsWorking(bool working) { set(outputsWorking_, working); }
void DeviceHealth::setBroker(Link state) { set(broker_, state); }
void DeviceHealth::setWebListener(Link state) { set(webListener_, state); }

}  // namespace irlpt
