// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A serial device that vanishes while open (USB unplugged, a pty's far end
// closed) makes Qt report ReadError, ResourceError or WriteError again and
// again for as long as the port stays open.

#include <QSerialPort>
#include <functional>

namespace irlpt {

// True for the first such failure while `port` is open (the one to report);
// sets `failed` and closes the port from the event loop, rather than from
// inside Qt's own notification, unless `failed` was cleared by then. `then`
// runs after that close.
bool FirstFailure(QSerialPort& port, QSerialPort::SerialPortError error, bool& failed,
                  std::function<void()> then = {});

}  // namespace irlpt
