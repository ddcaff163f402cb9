// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial control's API over a Receiver, for the capture window, which
// reads its receiver itself (MSComm2) as the serial control is read: open it
// with setPortOpen, ask InBufferCount, take Input, and look at CommEvent on
// each OnComm. Only the window and the hand-over between the windows use it;
// the engine speaks Receiver (core/receiver.h).
//
// Each arrival of the receiver is one OnComm, raised directly (not queued),
// so the receiver's rule for a handler that runs a nested event loop (the
// window's box) holds as it is: a further arrival waits until the handler
// has returned (receive_dispatch.h).

#include <QObject>

#include "receiver.h"

namespace irlpt {

class SerialControl : public QObject {
  Q_OBJECT
 public:
  static constexpr int comEvReceive = 2;  // characters were received

  explicit SerialControl(Receiver& receiver, QObject* parent = nullptr);

  Receiver& receiver() { return receiver_; }

  void setPortOpen(bool open) { open ? receiver_.open() : receiver_.close(); }
  bool PortOpen() const { return receiver_.isOpen(); }
  int InBufferCount() const { return receiver_.waiting(); }
  Code Input() { return receiver_.take(); }
  // The kind of the current event: a receiver raises arrivals only
  // (comEvReceive); 0 before the first. Virtual for the tests' rig, which
  // raises the serial control's other kinds to pin the window's rule for them.
  virtual int CommEvent() const { return commEvent_; }
  int RThreshold() const { return 1; }
  bool deliversWholeCodes() const { return receiver_.deliversWholeKeys(); }

 signals:
  void OnComm();

 private:
  Receiver& receiver_;
  int commEvent_ = 0;
};

}  // namespace irlpt
