#pragma once
// The data register behind the port calls, as the command line asks: a
// relay board, GPIO lines, the simulated port or the parallel port.

#include <memory>

#include "form1.h"
#include "form2.h"
#include "options.h"
#include "port_io.h"

namespace irlpt {

std::unique_ptr<DataRegister> MakeRegister(const Options& options);

// A register that failed (a relay board unplugged) is given the lines again
// when the windows switch ("Setup", "Povratak", the capture window closed),
// as the serial port is reopened then.
void RetryOnSwitch(PortIo& port, Form1& form1, Form2& form2);

}  // namespace irlpt
