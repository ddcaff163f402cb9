// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A launcher may start a program with standard input, output or error closed
// (some init systems, daemon(3)-style wrappers, cron). The next file the
// program opens then takes that number: the signal pipe, a serial port, the
// trace, and every message meant for stderr goes into it (a message read
// back from the signal pipe as a signal once ended the program at once).

namespace irlpt {

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed, so no
// later file can land there. Call first thing in main, before anything opens
// a file (Qt, the language's catalogue included).
void OpenClosedStandardDescriptors();

}  // namespace irlpt
