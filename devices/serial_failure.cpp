// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_failure.h"

#include <QMetaObject>

namespace irlpt {

bool FirstFailure(QSerialPort& port, QSerialPort::SerialPortError error, bool& failed,
                  std::function<void()> then) {
  if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError &&
      error != QSerialPort::WriteError)
    return false;
  if (!port.isOpen() || failed) return false;
  failed = true;
  QMetaObject::invokeMethod(
      &port,
      [&port, &failed, then = std::move(then)] {
        if (failed && port.isOpen()) port.close();
        if (then) then();
      },
      Qt::QueuedConnection);
  return true;
}

}  // namespace irlpt
