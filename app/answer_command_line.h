// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both executables do with a command line that asks for no run: the
// help, the version, or one line naming the mistake (exit code 2).

#include <optional>

#include "program_options.h"

namespace irlpt {

// The exit code when `commandLine` is answered here; nullopt: run.
std::optional<int> AnswerCommandLine(const CommandLine& commandLine, const char* program);

}  // namespace irlpt
