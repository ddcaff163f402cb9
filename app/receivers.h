// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two receivers, of the kind the command line asks for: the serial
// receiver (--serial), lircd's decoded keys (--lirc) or the kernel's (--rc).
// `main` is the one reception reads; `capture` a second one on the same
// device, lent to the capture window while it holds the device
// (Reception::claimPort).

#include <memory>

#include "program_options.h"
#include "receiver.h"

namespace irlpt {

struct Receivers {
  std::unique_ptr<Receiver> main;
  std::unique_ptr<Receiver> capture;
};

Receivers MakeReceivers(const Options& options);

}  // namespace irlpt
