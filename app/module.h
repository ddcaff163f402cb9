// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one shape of a module (libirlpt-mqtt.so, libirlpt-http.so,
// libirlpt-gpio.so): a shared object that links the program's library
// (libirlpt-program.so) like the executables do, so it calls the engine
// directly and carries no copy of anything of the program, and offers one C
// entry, IRLPT_MODULE_ENTRY, found by the loader (module_loader.h) under
// kModuleEntry. What a module needs comes in the ModuleContext; what it
// gives back is the Module the program keeps (deleting it ends the face)
// or, for the outputs of a module that drives them, ModuleContext::outputs.

#include <QString>
#include <functional>
#include <memory>

#include "port_io.h"
#include "program_options.h"

namespace irlpt {

class Engine;

struct ModuleContext {
  explicit ModuleContext(Options& options, Engine* engine = nullptr)
      : options(options), engine(engine) {}
  // The checked command line. A module wipes the secret it takes from it
  // (the MQTT password, the web token) once its client or server has it.
  Options& options;
  // The engine to serve; null for a module loaded before the engine is made
  // (GPIO: the outputs come first).
  Engine* engine = nullptr;
  // The web page's address as another machine opens it (for Home
  // Assistant); empty without --http.
  QString pageUrl;
  // Filled by a module that drives the outputs (GPIO).
  std::unique_ptr<DataRegister> outputs;
};

// A running face of a module, owned by the program until the end of the run.
class Module {
 public:
  virtual ~Module() = default;
};

inline constexpr char kModuleEntry[] = "irlpt_module";
// Owned by the caller; may be null for a module that only fills `context`
// (GPIO). The module stays loaded to the end of the run.
using ModuleEntry = Module* (*)(ModuleContext& context);

inline constexpr char kMqttModuleFile[] = "libirlpt-mqtt.so";
inline constexpr char kWebModuleFile[] = "libirlpt-http.so";
inline constexpr char kGpioModuleFile[] = "libirlpt-gpio.so";

}  // namespace irlpt

// The entry of a module, defined once in each: irlpt_module(context).
#define IRLPT_MODULE_ENTRY                                                       \
  extern "C" __attribute__((visibility("default"))) irlpt::Module* irlpt_module( \
      irlpt::ModuleContext& context)
