// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands the one serial port between the two windows: "Setup" in the main
// window begins a capture session (the learner claims the receiver's port
// and opens the code file) and opens the capture window on the port (its
// MSComm2, over the capture receiver); "Povratak" (or closing the capture
// window) gives the port back to reception and ends the session. Exactly
// one of the two receivers holds the port. A register that failed (a relay board unplugged) is
// given the lines again at each switch, as the serial port is reopened then.

#include <QObject>

#include "form1.h"
#include "form2.h"
#include "port_io.h"

namespace irlpt {

class Switcher : public QObject {
  Q_OBJECT
 public:
  // `port`: the register to retry at each switch (none in tests on fakes).
  Switcher(Engine& engine, Form1& form1, Form2& form2, PortIo* port = nullptr,
           QObject* parent = nullptr);

  void Setup();
  void Povratak();
  // The main window is closing: the capture window goes too, the port is let
  // go, the file closed. Nothing learned is lost: every capture is on disk.
  void shutDown();

 private:
  void unloadCapture();

  Engine& engine_;
  Form1& form1_;
  Form2& form2_;
};

}  // namespace irlpt
