#include "answer_command_line.h"

#include <cstdio>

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
      std::fprintf(stderr, "%s: %s (pomoć: %s --help)\n", program, commandLine.error.c_str(),
                   program);
      return kExitUsage;
    case CommandLine::Action::Run:
      break;
  }
  return std::nullopt;
}

}  // namespace irlpt
