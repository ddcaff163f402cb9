// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Both windows as views of the engine rig, wired as the program wires them
// (the hand-over included): the one rig of every window test.

#include "engine_rig.h"
#include "form1.h"
#include "form2.h"
#include "switcher.h"

namespace irlpt::test {

class WindowRig : public EngineRig {
 public:
  WindowRig() = default;
  explicit WindowRig(SerialControl& receiver, SerialControl* capture = nullptr)
      : EngineRig(receiver, capture) {}

  // Start-up as the program's: the main window's Load.
  void load() {
    form1.Load();
    form1.Timer1.stop();  // ticks come from the test
  }

  Form1 form1{engine};
  Form2 form2{engine.learner(), engine.reception().captureReceiver()};
  Switcher switcher{engine, form1, form2};
};

}  // namespace irlpt::test
