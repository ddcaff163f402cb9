// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Both windows as views of the engine rig, wired as the program wires them
// (the hand-over included): the one rig of every window test.

#include "engine_rig.h"
#include "form1.h"
#include "form2.h"
#include "serial_control.h"
#include "switcher.h"

namespace irlpt::test {

// The capture window's serial control over the rig's capture receiver: on
// the fake, each event has the fake's kind (a real receiver raises receives
// only), so that the tests can raise the serial control's other kinds.
class FakeControl : public SerialControl {
 public:
  explicit FakeControl(Receiver& receiver)
      : SerialControl(receiver), fake_(qobject_cast<FakeReceiver*>(&receiver)) {}
  int CommEvent() const override { return fake_ ? fake_->event() : SerialControl::CommEvent(); }

 private:
  static_assert(FakeReceiver::kReceive == comEvReceive);
  const FakeReceiver* fake_;
};

class WindowRig : public EngineRig {
 public:
  WindowRig() = default;
  explicit WindowRig(Receiver& receiver, Receiver* capture = nullptr)
      : EngineRig(receiver, capture) {}

  // Start-up as the program's: the main window's Load.
  void load() {
    form1.Load();
    reception().collectTimer().stop();  // ticks come from the test
  }

  Form1 form1{engine};
  FakeControl captureControl{engine.reception().captureReceiver()};
  Form2 form2{engine.learner(), captureControl};
  Switcher switcher{engine, form1, form2};
};

}  // namespace irlpt::test
