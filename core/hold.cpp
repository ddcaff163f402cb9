// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold.h"

namespace irlpt {

HoldTracker::HoldTracker(QObject* parent) : QObject(parent) {
  release_.setSingleShot(true);
  release_.setInterval(300);
  connect(&release_, &QTimer::timeout, this, &HoldTracker::end);
}

void HoldTracker::seen(const Code& code, bool repeat) {
  if (!repeat || !pressing(code)) {
    end();
    code_ = code;
    pressing_ = true;
    since_.start();
  }
  release_.start();
  if (repeat && !long_ && since_.elapsed() >= holdMs_) {
    long_ = true;
    emit longPress(code_);
  }
}

void HoldTracker::end() {
  release_.stop();
  const bool wasLong = pressing_ && long_;
  pressing_ = long_ = false;
  if (wasLong) emit longRelease(code_);
}

}  // namespace irlpt
