#pragma once
// The serial receiver control over Qt SerialPort: fixed 2400 baud 8N1, receive
// threshold 1, receive buffer 1024 bytes.
//
// OnComm is raised from the event loop, never from inside Qt's readyRead, so
// a handler may run a nested event loop. Bytes arriving then raise a further
// event right after the handler returns (by default), or inside the nested
// loop when nested events are allowed. A device that fails while open is
// closed and reported once.

#include <QSerialPort>

#include "serial_control.h"

namespace irlpt {

class MSComm : public SerialControl {
  Q_OBJECT
 public:
  static constexpr qint32 kBaudRate = 2400;
  static constexpr qint64 kInBufferSize = 1024;
  static constexpr qint64 kOutBufferSize = 512;

  explicit MSComm(QString device, QObject* parent = nullptr);
  ~MSComm() override;

  // Whether OnComm may be raised again while a handler of this control is
  // still running (in a nested event loop). Default: no. The main window's
  // matcher lets pending events run after each toggle; a receive event
  // handled there would rerun the matcher on a longer text and cut the
  // running pass short, skipping channels whose code matched.
  void setNestedEvents(bool allowed) { nestedEvents_ = allowed; }

  const QString& device() const { return device_; }

  void setPortOpen(bool open) override;
  bool PortOpen() const override { return port_.isOpen(); }
  int InBufferCount() const override;
  Code Input() override;
  int CommEvent() const override { return commEvent_; }

 private:
  void scheduleDispatch();
  void dispatch();
  void onError(QSerialPort::SerialPortError error);
  QString openFailureText() const;

  QString device_;
  QSerialPort port_;
  int commEvent_ = 0;
  int depth_ = 0;
  bool nestedEvents_ = false;
  bool dispatchQueued_ = false;
  bool failed_ = false;  // a failure while open was reported; the close is on its way
};

}  // namespace irlpt
