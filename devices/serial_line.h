// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line settings the serial receiver and the relay board both use: 8 data
// bits, no parity, one stop bit (8N1), no flow control, at `baudRate`.
// Given before opening, Qt applies them when it opens the port; given while
// open, at once.

#include <QSerialPort>

namespace irlpt {

void Set8N1(QSerialPort& port, qint32 baudRate);

}  // namespace irlpt
