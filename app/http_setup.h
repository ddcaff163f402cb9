// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web page and the HTTP API as a face of the engine, set up from the
// command line.

#include <memory>

#include "engine.h"
#include "module.h"
#include "program_options.h"

namespace irlpt {

// A running web face.
class HttpRun : public QObject {
 public:
  explicit HttpRun(std::unique_ptr<Module> face) : face_(std::move(face)) {}

 private:
  std::unique_ptr<Module> face_;
};

// Without --http: nothing (no socket, no timer, no module loaded). Otherwise
// the module libirlpt-http.so (module_loader.h) serving the engine on the
// options' address; a port that cannot be opened, or a module that cannot be
// loaded, is one message in the log and the program runs on without it.
// The token is wiped from `options` once the server has it.
std::unique_ptr<HttpRun> StartHttp(Options& options, Engine& engine);

}  // namespace irlpt
