// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program assembled from one validated command line (its options,
// kanali.ini read at start-up, the MQTT options): the devices it names, the
// engine over them, and MQTT and the web page as more faces of it. Both
// executables build it; irlpt puts its windows on top.

#include <memory>

#include "code_file.h"
#include "engine.h"
#include "http_setup.h"
#include "mqtt_setup.h"
#include "port_io.h"
#include "program_options.h"
#include "receivers.h"

namespace irlpt {

// diode.dat beside the running executable; without /proc, none anywhere.
CodeFile CodeFileBesideProgram();

class Program {
 public:
  // `options` must be checked already (ParseCommandLine); its MQTT password
  // is wiped once the client has it.
  Program(Options& options, Face face);

  Engine& engine() { return *engine_; }
  PortIo& port() { return *port_; }

  // Start-up (Engine::start), then MQTT and the web page.
  void start();
  // MQTT and the web page only, for a face that ran the engine's start-up
  // itself: the states start as the lines are then. Without --mqtt and
  // --http nothing (no socket, no timer, no module).
  void startNetworkFaces();
  // Lets both receivers' ports go (at an exit() from inside Qt).
  void closeReceivers();

 private:
  Options& options_;
  CodeFile codeFile_;
  // Destroyed from the last up: the web face first (it asks the bridge), the
  // bridge (its goodbye to the broker), the engine, then the devices it used.
  std::unique_ptr<PortIo> port_;
  Receivers receivers_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<MqttRun> mqtt_;
  std::unique_ptr<HttpRun> http_;  // after mqtt_: it ends first
};

}  // namespace irlpt
