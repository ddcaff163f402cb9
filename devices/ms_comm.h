// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial receiver over Qt SerialPort: fixed 2400 baud 8N1, receive
// buffer 1024 bytes; the bytes arrive as they come.
//
// `arrived` is raised from inside Qt's readyRead (by default), and a handler
// may still run a nested event loop: Qt raises no readyRead while the handler
// runs, and bytes arriving then raise a further event (posted) right after the
// handler returns. When nested events are allowed, `arrived` is raised from
// the event loop instead, and bytes arriving in the nested loop raise it there
// (receive_dispatch.h). A device that fails while open is closed and reported
// once.

#include <QSerialPort>

#include "receive_dispatch.h"
#include "receiver.h"

namespace irlpt {

class MSComm : public Receiver {
  Q_OBJECT
 public:
  static constexpr qint32 kBaudRate = 2400;
  static constexpr qint64 kInBufferSize = 1024;
  static constexpr qint64 kOutBufferSize = 512;

  explicit MSComm(QString device, QObject* parent = nullptr);
  ~MSComm() override;

  // Whether `arrived` may be raised again while a handler of this receiver is
  // still running (in a nested event loop). Default: no, which keeps a
  // matching pass whole (receive_dispatch.h).
  void setNestedEvents(bool allowed) { dispatch_.setNestedEvents(allowed); }

  const QString& device() const { return device_; }

  void open() override;
  void close() override;
  bool isOpen() const override { return port_.isOpen(); }
  int waiting() const override;
  Code take() override;

 private:
  void onError(QSerialPort::SerialPortError error);
  QString openFailureText() const;

  QString device_;
  QSerialPort port_;
  bool failed_ = false;  // a failure while open was reported; the close is on its way
  ReceiveDispatch dispatch_;
};

}  // namespace irlpt
