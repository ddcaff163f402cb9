// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two windows' receiver controls, of the kind the command line asks for:
// the serial receiver (--serial) or lircd's decoded keys (--lirc).

#include <memory>

#include "program_options.h"
#include "serial_control.h"

namespace irlpt {

struct Receivers {
  std::unique_ptr<SerialControl> MSComm1;  // the main window's
  std::unique_ptr<SerialControl> MSComm2;  // the capture window's
};

Receivers MakeReceivers(const Options& options);

}  // namespace irlpt
