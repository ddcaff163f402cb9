// irlptd: irlpt without windows, for a service (systemd) or a machine without
// a desktop. The same options as irlpt; it links no GUI library.

#include <string>
#include <vector>

#include "answer_command_line.h"
#include "end_on_signal.h"
#include "service.h"

using namespace irlpt;

int main(int argc, char** argv) {
  IgnoreSignalsOfFailedWrites();
  CommandLine commandLine = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const std::optional<int> code = AnswerCommandLine(commandLine, "irlptd")) return *code;
  commandLine.options.noWindow = true;
  return RunService(argc, argv, commandLine.options);
}
