// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt aborts (SIGABRT, "could not connect to display") when it finds no
// display. Where none can be there at all (no DISPLAY, no WAYLAND_DISPLAY,
// no platform chosen), the programs say so in Croatian and end instead.

#include <string>
#include <vector>

namespace irlpt {

// Empty when a display may be there; otherwise the message for the user.
// `args` without the program name (a -platform option counts as a choice).
std::string NoDisplayText(const std::vector<std::string>& args);

// Exit code for "no display".
inline constexpr int kExitNoDisplay = 1;

}  // namespace irlpt
