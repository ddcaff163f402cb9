// SPDX-License-Identifier: GPL-3.0-or-later
// The window that looks like the remote control.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include "keypad.h"

#include <map>
#include <string>
#include <string_view>

class QLabel;
class QPushButton;

namespace irlpt::remote {

class VirtualReceiver;

class RemoteWindow : public QWidget {
  Q_OBJECT
 public:
  // `device` is what the user should open (the --link path or the pts);
  // the pts is shown as well when they differ.
  RemoteWindow(VirtualReceiver& receiver, const QString& device, QWidget* parent = nullptr);

  // The button of a key from kKeys (by Key::name), or nullptr.
  // Its objectName is "key_<name>", with '+' and '-' spelled "_up" and
  // "_down" (key_5, key_power, key_vol_up, key_ch_down, ...).
  QPushButton* button(std::string_view name) const;

  // One press of the key, as from a script. False for an unknown name.
  bool pressKey(std::string_view name) { return keypad_.pressKey(name); }
  Keypad& keypad() { return keypad_; }

 signals:
  void readerChanged(bool present);
  void codeSent(const QString& code);

 private:
  void setReaderPresent(bool present);
  void flashLed();
  void setLed(bool lit);

  VirtualReceiver& receiver_;
  Keypad keypad_;
  std::map<std::string, QPushButton*, std::less<>> buttons_;
  QLabel* led_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer ledOff_;
};

}  // namespace irlpt::remote
