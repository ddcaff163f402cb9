// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data register behind the port calls, as the command line asks: a
// relay board, GPIO lines, the simulated port or the parallel port.

#include <memory>

#include "port_io.h"
#include "program_options.h"

namespace irlpt {

std::unique_ptr<DataRegister> MakeRegister(Options& options);

}  // namespace irlpt
