// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the reception rows: bare_receiver's job done the plainest
// way with Qt: a QCoreApplication event loop, QSerialPort's readyRead,
// a QTimer emptying the collection every 300 ms, the trace line through QFile.
// What irlpt costs beyond this is irlpt's own; up to it, it is Qt's.
//
//   qt_receiver DEVICE TRACE_FILE CODE0 ... CODE7
#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 11) {
    std::fprintf(stderr, "usage: %s DEVICE TRACE_FILE CODE0 ... CODE7\n", argv[0]);
    return 2;
  }
  QFile trace(QString::fromLocal8Bit(argv[2]));
  QSerialPort port(QString::fromLocal8Bit(argv[1]));
  if (!trace.open(QIODevice::Append | QIODevice::WriteOnly) || !port.open(QIODevice::ReadWrite)) {
    std::fprintf(stderr, "cannot open the device or the trace\n");
    return 1;
  }
  port.setBaudRate(2400);
  QByteArray codes[8];
  for (int k = 0; k < 8; ++k) codes[k] = argv[3 + k];
  bool on[8] = {};
  auto line = [&](const QByteArray& s) {
    trace.write(s);
    trace.flush();
  };
  line("PortOut 888 0\n");
  QByteArray text;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { text.clear(); });
  tick.start(300);
  QObject::connect(&port, &QSerialPort::readyRead, [&] {
    text += port.readAll();
    if (text.size() > 4096) return;
    for (int k = 0; k < 8; ++k) {
      if (codes[k] != text) continue;
      on[k] = !on[k];
      line(QByteArray(on[k] ? "SetPortBit" : "ClrPortBit") + " 888 " + QByteArray::number(k) +
           '\n');
    }
  });
  return QCoreApplication::exec();
}
