// SPDX-License-Identifier: GPL-3.0-or-later
// Command line of irlpt-remote.
#pragma once

#include <string>
#include <vector>

namespace irlpt::remote {

struct Options {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::string link;                // --link PATH
  std::vector<std::string> press;  // --press NAME[,NAME...], checked names
  bool noWindow = false;           // --no-window: keys from the terminal
  std::string error;               // for Action::Error, Croatian
};

// `args` without the program name. Qt's own -platform/-display/-style/
// -geometry options (with their value) are let through for QApplication.
Options parseOptions(const std::vector<std::string>& args);

std::string usageText();
std::string versionText();

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // e.g. --link target not usable
inline constexpr int kExitUsage = 2;

}  // namespace irlpt::remote
