// SPDX-License-Identifier: GPL-3.0-or-later
// The remote's keys on the receiver, for whatever presses them: the window's
// buttons, --press and the terminal's keys (--no-window). A key is named as
// in kKeys (keys.h) and sends that table's code, whoever presses it.
//
// The receiver tells of a reader and of each code sent from its sender
// thread; the keypad passes both on as signals on the thread that made it.
#pragma once

#include <QObject>
#include <QString>

#include <string_view>

namespace irlpt::remote {

class VirtualReceiver;

class Keypad : public QObject {
  Q_OBJECT
 public:
  explicit Keypad(VirtualReceiver& receiver, QObject* parent = nullptr);
  ~Keypad() override;

  // One press of the key named `name` (Key::name). False for an unknown
  // name, or when the receiver's queue is full.
  bool pressKey(std::string_view name);
  // The same for a key's code (Key::code), as a button holds it.
  bool pressCode(std::string_view code);

  bool readerPresent() const;
  VirtualReceiver& receiver() const { return receiver_; }

 signals:
  void readerChanged(bool present);
  void codeSent(const QString& code);

 private:
  VirtualReceiver& receiver_;
};

}  // namespace irlpt::remote
