// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program without windows, on QCoreApplication: irlptd, and irlpt
// --no-window. Start-up, reception, the modes, the outputs and MQTT as with
// the windows; messages go to stderr; SIGTERM, SIGINT, SIGQUIT, SIGUSR1,
// SIGUSR2 and SIGALRM end it cleanly (exit code 0), the lines staying as they
// are (a pulse in progress ends); SIGHUP reloads (Engine::reload).

#include "program_options.h"

namespace irlpt {

// `argc`/`argv` go to QCoreApplication; `options` are checked already.
// `name` ("irlptd", or "irlpt" for --no-window) names it in its messages.
int RunService(int argc, char** argv, Options& options, const char* name);

}  // namespace irlpt
