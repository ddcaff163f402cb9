// SPDX-License-Identifier: GPL-3.0-or-later
// irlptd: irlpt without windows, for a service (systemd) or a machine without
// a desktop. The same options as irlpt; it links no GUI library.

#include <string>
#include <vector>

#include "answer_command_line.h"
#include "end_on_signal.h"
#include "language.h"
#include "service.h"
#include "standard_descriptors.h"

using namespace irlpt;

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  IgnoreSignalsOfFailedWrites();
  const std::vector<std::string> args(argv + 1, argv + argc);
  UseLanguage(args, "irlptd");  // first: --help and an error in the command line speak it too
  CommandLine commandLine = ParseCommandLine(args);
  if (const std::optional<int> code = AnswerCommandLine(commandLine, "irlptd")) return *code;
  commandLine.options.noWindow = true;
  return RunService(argc, argv, commandLine.options, "irlptd");
}
