// SPDX-License-Identifier: GPL-3.0-or-later
#include "press_script.h"

#include "keypad.h"

namespace irlpt::remote {

PressScript::PressScript(Keypad& keypad, std::vector<std::string> keys, QObject* parent)
    : QObject(parent), keypad_(keypad), keys_(std::move(keys)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &PressScript::step);
  connect(&keypad_, &Keypad::readerChanged, this, &PressScript::readerChanged);
}

void PressScript::start() { timer_.start(0); }

void PressScript::readerChanged(bool present) {
  if (!present) {
    readerSince_.invalidate();
    return;
  }
  readerSince_.start();
  if (waiting_) {
    waiting_ = false;
    timer_.start(kPressSettle);
  }
}

void PressScript::step() {
  if (next_ >= keys_.size()) return;
  if (!keypad_.readerPresent()) {
    waiting_ = true;  // readerChanged() picks it up again
    return;
  }
  if (!readerSince_.isValid()) readerSince_.start();
  const qint64 settled = readerSince_.elapsed();
  if (settled < kPressSettle.count()) {
    timer_.start(int(kPressSettle.count() - settled));
    return;
  }
  keypad_.pressKey(keys_[next_++]);
  if (next_ < keys_.size())
    timer_.start(kPressGap);
  else
    emit finished();
}

}  // namespace irlpt::remote
