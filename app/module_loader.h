// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's optional parts that need big libraries (the MQTT bridge
// with Qt Network, libmosquitto and OpenSSL; the web face with Qt HttpServer;
// the GPIO lines with libgpiod)
// are modules loaded only when their option is given, so that a run without
// it maps none of those libraries. Each has the one entry of module.h. A
// module is looked for beside the program (the build tree) and in
// ../lib/irlpt from the program's folder (an install under a prefix, where
// the program's library lies too).

#include <string>
#include <vector>

#include "module.h"

namespace irlpt {

// The program's own file, from /proc/self/exe, as bytes; empty if unknown.
std::string ProgramPath();

// Where modules are looked for, in order.
std::vector<std::string> ModuleFolders();
// Looks in `folder` first (tests that are no installed program).
void AddModuleFolder(const std::string& folder);

// The entry (module.h) of module `file` (e.g. "libirlpt-mqtt.so"); nullptr
// and `error` (in the user's language, naming the file and the folders) if
// it cannot be loaded. A module stays loaded to the end of the run.
ModuleEntry LoadModule(const std::string& file, std::string* error);

}  // namespace irlpt
