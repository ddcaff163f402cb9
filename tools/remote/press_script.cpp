// SPDX-License-Identifier: GPL-3.0-or-later
#include "press_script.h"

#include "receiver.h"
#include "remote_window.h"

namespace irlpt::remote {

PressScript::PressScript(RemoteWindow& window, VirtualReceiver& receiver,
                         std::vector<std::string> keys, QObject* parent)
    : QObject(parent), window_(window), receiver_(receiver), keys_(std::move(keys)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &PressScript::step);
  connect(&window_, &RemoteWindow::readerChanged, this, &PressScript::readerChanged);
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
  if (!receiver_.readerPresent()) {
    waiting_ = true;  // readerChanged() picks it up again
    return;
  }
  if (!readerSince_.isValid()) readerSince_.start();
  const qint64 settled = readerSince_.elapsed();
  if (settled < kPressSettle.count()) {
    timer_.start(int(kPressSettle.count() - settled));
    return;
  }
  window_.pressKey(keys_[next_++]);
  if (next_ < keys_.size())
    timer_.start(kPressGap);
  else
    emit finished();
}

}  // namespace irlpt::remote
