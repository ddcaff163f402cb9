// SPDX-License-Identifier: GPL-3.0-or-later
#include "answer_command_line.h"

#include <cstdio>

#include "translated.h"

namespace irlpt {

std::optional<int> AnswerCommandLine(const CommandLine& commandLine, const char* program) {
  switch (commandLine.action) {
    case CommandLine::Action::Help:
      std::fputs(HelpText(program).c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::fputs(VersionText(program).c_str(), stdout);
      return 0;
    case CommandLine::Action::Error:
      // One line that names the option: the help's forty lines after it
      // would scroll it out of sight.
      std::fprintf(
          stderr, "%s: %s\n", program,
          Filled(Translated("CommandLine", "%1 (pomoć: %2 --help)"), {commandLine.error, program})
              .c_str());
      return kExitUsage;
    case CommandLine::Action::Run:
      break;
  }
  return std::nullopt;
}

}  // namespace irlpt
