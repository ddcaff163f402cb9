// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_line.h"

namespace irlpt {

void Set8N1(QSerialPort& port, qint32 baudRate) {
  port.setBaudRate(baudRate);
  port.setDataBits(QSerialPort::Data8);
  port.setParity(QSerialPort::NoParity);
  port.setStopBits(QSerialPort::OneStop);
  port.setFlowControl(QSerialPort::NoFlowControl);
}

}  // namespace irlpt
