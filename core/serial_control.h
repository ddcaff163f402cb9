// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What reception (and the capture window) need of the receiver: open/close,
// how many received characters wait, reading them, the kind of the current
// event, and an event for each arrival. The real controls are MSComm
// (devices/ms_comm.h) and LircReceiver (devices/lirc_receiver.h); tests use
// fakes.

#include <QObject>
#include <QString>

#include "advice.h"
#include "module1.h"

namespace irlpt {

class SerialControl : public QObject {
  Q_OBJECT
 public:
  static constexpr int comEvReceive = 2;  // characters were received

  using QObject::QObject;

  virtual void setPortOpen(bool open) = 0;
  virtual bool PortOpen() const = 0;
  // Open and able to deliver: a receiver fed by a daemon (lircd) is open
  // while it waits for the daemon too, but delivers only while connected.
  virtual bool receiving() const { return PortOpen(); }
  virtual int InBufferCount() const = 0;
  // Takes the waiting characters (at least one while any wait) out of the
  // receive buffer, byte for byte.
  virtual Code Input() = 0;
  virtual int CommEvent() const = 0;
  virtual int RThreshold() const { return 1; }
  // Whether the receiver frames the codes itself (a decoding daemon such as
  // lircd): then InBufferCount() counts whole codes and each Input() is
  // exactly one of them, to be matched on its own rather than collected.
  // A serial receiver delivers characters.
  virtual bool deliversWholeCodes() const { return false; }

  // The sentences of this face for the receiver's messages (how a closed
  // port is opened again); the Engine gives it before the port is opened.
  void setAdvice(const Advice& advice) { advice_ = advice; }
  const Advice& advice() const { return advice_; }

 signals:
  void OnComm();
  // A fault the user must hear of (device missing, forbidden, busy, gone).
  void message(const QString& text);
  // It stopped receiving by itself, not asked to close: the device vanished
  // or stopped answering (the port is closed now), or the daemon that feeds
  // it went away (receiving() is false until it is back). After message().
  void lost();

 private:
  Advice advice_;
};

}  // namespace irlpt
