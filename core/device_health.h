// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the engine knows of its devices' health, in one place for every face
// to show the same, with one signal when any of it changes:
// - the receiver: receiving, closed (the capture window has it, or it could
//   not be opened) or lost (it stopped by itself: the device vanished, lircd
//   went away); for a receiver fed by lircd, whether lircd is connected.
//   The engine has it follow reception (followReceiver): the receiver's
//   receivingChanged and lost(), and the port's hand-over; nothing is looked
//   at on a timer.
// - the outputs: working, or failed until a write works again. The output
//   register reports it (PortIo's outputsWorking); whoever makes the register
//   connects it here (Program does).
// - the MQTT broker, with --mqtt: connected or not, as the MQTT face reports.
// - the web listener, with --http: listening, or waiting to try again, as
//   the web face reports.
// The faces read it and follow `changed`; none asks a device or another face.

#include <QObject>
#include <optional>

namespace irlpt {

class Reception;

class DeviceHealth : public QObject {
  Q_OBJECT
 public:
  enum class ReceiverState { Receiving, Closed, Lost };
  // A network part a face runs: not in use (its option not given), or up.
  enum class Link { Unused, Up, Down };

  using QObject::QObject;

  ReceiverState receiver() const { return receiver_; }
  // Only for a receiver fed by lircd.
  std::optional<bool> lircdConnected() const { return lircd_; }
  // True until a write fails (or the register cannot be opened), and again
  // once a write succeeds after that.
  bool outputsWorking() const { return outputsWorking_; }
  Link broker() const { return broker_; }
  // Up: listening; Down: waiting to try again (or given up, said in the log).
  Link webListener() const { return webListener_; }

  // Reception's receiver, from now on: its state now, and each change.
  void followReceiver(Reception& reception);
  // Reception opened (or closed) the receiver as asked: not lost any more.
  void receiverOpened();
  void setOutputsWorking(bool working);
  void setBroker(Link state);
  void setWebListener(Link state);

 signals:
  void changed();

 private:
  void lookAtReceiver();
  template <typename T>
  void set(T& field, T value) {
    if (field == value) return;
    field = value;
    emit changed();
  }

  Reception* reception_ = nullptr;
  bool lost_ = false;  // lost() since the receiver was last opened or closed
  ReceiverState receiver_ = ReceiverState::Closed;
  std::optional<bool> lircd_;
  bool outputsWorking_ = true;
  Link broker_ = Link::Unused;
  Link webListener_ = Link::Unused;
};

}  // namespace irlpt
