// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Raising a receiver's arrival event (Receiver::arrived) so that a handler
// may run a nested event loop: while a handler runs, a further event is
// held, and is raised once the handler has returned if anything still waits.
//
// Why hold it: the matcher (reception.h) lets pending events run after each
// toggle; an arrival handled there would rerun the matcher on a longer
// text and cut the running pass short, skipping channels whose code matched.
// Held, the event comes after the pass, which so always covers all eight
// channels.
//
// Why ask again after the handler rather than wait for the device: Qt
// SerialPort never re-emits readyRead for bytes that arrive in a nested event
// loop, so bytes the handler left would wait for the next key.
//
// A receiver posts an event from its device's notification (raised from the
// event loop, never from inside Qt's own signal), or raises it inside the
// notification of a device that notifies no further while a handler of it
// runs (MSComm: Qt SerialPort's readyRead); a test's fake raises at once.
// Used by MSComm, LircReceiver, RcReceiver and the tests' FakeReceiver.

#include <QObject>
#include <functional>

namespace irlpt {

class ReceiveDispatch {
 public:
  // `waiting`: whether something waits for the handler (and the receiver
  // can deliver it). `raise`: emits the receiver's `arrived`.
  ReceiveDispatch(QObject* context, std::function<bool()> waiting, std::function<void()> raise);

  // Whether an event may be raised again while a handler still runs (in a
  // nested event loop). Default: no.
  void setNestedEvents(bool allowed) { nestedEvents_ = allowed; }

  // Raises an event from the event loop, once however often asked before it
  // runs; after the handler, one more is posted while anything waits.
  void post();
  // Raises an event now, or holds it while a handler runs; after the handler
  // one more is raised at once while anything waits.
  void raiseNow();
  // Raises an event now, from inside the device's own notification, or holds
  // it while a handler runs; after the handler one more is posted while
  // anything waits, as after a posted event. It saves the posted event's
  // trip through the event loop, for a device whose notification is not
  // raised again while its handler runs (so the handler's nested loop sees
  // none); with nested events allowed the event is posted instead, for the
  // nested loop to get its own.
  void raiseInNotification();
  // Forgets a posted event (the device closed or failed): one asked for
  // later is posted anew.
  void cancel() { posted_ = false; }

 private:
  enum class Again { Posted, AtOnce };
  void dispatch(Again again);

  QObject* context_;
  std::function<bool()> waiting_;
  std::function<void()> raise_;
  int depth_ = 0;
  bool nestedEvents_ = false;
  bool posted_ = false;
};

}  // namespace irlpt
