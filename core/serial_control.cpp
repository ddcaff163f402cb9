// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_control.h"

namespace irlpt {

SerialControl::SerialControl(Receiver& receiver, QObject* parent)
    : QObject(parent), receiver_(receiver) {
  connect(&receiver_, &Receiver::arrived, this, [this] {
    commEvent_ = comEvReceive;
    emit OnComm();
  });
}

}  // namespace irlpt
