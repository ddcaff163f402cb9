// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive_dispatch.h"

#include <QMetaObject>

namespace irlpt {

ReceiveDispatch::ReceiveDispatch(QObject* context, std::function<bool()> waiting,
                                 std::function<void()> raise)
    : context_(context), waiting_(std::move(waiting)), raise_(std::move(raise)) {}

void ReceiveDispatch::post() {
  if (posted_) return;
  posted_ = true;
  // Dropped with `context`, which owns this dispatch.
  QMetaObject::invokeMethod(
      context_,
      [this] {
        posted_ = false;
        dispatch(Again::Posted);
      },
      Qt::QueuedConnection);
}

void ReceiveDispatch::raiseNow() { dispatch(Again::AtOnce); }

void ReceiveDispatch::raiseInNotification() {
  if (nestedEvents_) {
    post();
    return;
  }
  dispatch(Again::Posted);
}

void ReceiveDispatch::dispatch(Again again) {
  do {
    if (!waiting_()) return;
    if (depth_ > 0 && !nestedEvents_) return;  // raised again when the handler returns
    ++depth_;
    raise_();
    --depth_;
    if (depth_ > 0 || !waiting_()) return;
    // What came in while the handler ran and what it left waiting.
    if (again == Again::Posted) {
      post();
      return;
    }
  } while (true);
}

}  // namespace irlpt
