// SPDX-License-Identifier: GPL-3.0-or-later
#include "keypad.h"

#include "keys.h"
#include "receiver.h"

namespace irlpt::remote {

Keypad::Keypad(VirtualReceiver& receiver, QObject* parent) : QObject(parent), receiver_(receiver) {
  // The listener runs in the sender thread: hop over to ours.
  VirtualReceiver::Listener listener;
  listener.readerChanged = [this](bool present) {
    QMetaObject::invokeMethod(
        this, [this, present] { emit readerChanged(present); }, Qt::QueuedConnection);
  };
  listener.codeSent = [this](std::string_view code) {
    const QString c = QString::fromLatin1(code.data(), qsizetype(code.size()));
    QMetaObject::invokeMethod(
        this, [this, c] { emit codeSent(c); }, Qt::QueuedConnection);
  };
  receiver_.setListener(std::move(listener));
}

Keypad::~Keypad() { receiver_.setListener({}); }

bool Keypad::pressKey(std::string_view name) {
  const Key* key = findKey(name);
  return key && pressCode(key->code);
}

bool Keypad::pressCode(std::string_view code) { return receiver_.press(code); }

bool Keypad::readerPresent() const { return receiver_.readerPresent(); }

}  // namespace irlpt::remote
