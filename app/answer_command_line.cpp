// SPDX-License-Identifier: GPL-3.0-or-later
#include "answer_command_line.h"

#include <cstdio>

#include "command_line.h"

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
      std::fputs(UsageErrorLine(program, commandLine.error).c_str(), stderr);
      return kExitUsage;
    case CommandLine::Action::Run:
      break;
  }
  return std::nullopt;
}

}  // namespace irlpt
