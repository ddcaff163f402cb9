// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MQTT as a face of the engine, set up from the command line.

#include <memory>

#include "engine.h"
#include "mqtt_link.h"
#include "program_options.h"

namespace irlpt {

// A running MQTT face (the module's), deleted before the engine: it says
// goodbye to the broker, and the learner keeps no answer for it.
class MqttRun {
 public:
  explicit MqttRun(std::unique_ptr<mqtt::Link> link) : link_(std::move(link)) {}
  const mqtt::Link& link() const { return *link_; }

 private:
  std::unique_ptr<mqtt::Link> link_;
};

// Without --mqtt: nothing (no socket, no timer, no module loaded). Otherwise
// a started link: commands go to Lines::request, Lines::changed comes back as
// states, the states start as the lines are (call after Engine::start, which
// clears the port), messages go to the engine's log. The password is wiped
// from `options` once the client has it. The discovery names are the lines'
// names from kanali.ini ("D<k>" for those missing). A learn on D<k>/learn
// goes to the engine's learner, whose answer goes to D<k>/learned. What
// reception compares goes to <prefix>/received; the learned and kanali.ini
// codes are announced as the remote's keys, again after each learn.
//
// The bridge is the module libirlpt-mqtt.so (mqtt/mqtt_module.cpp), loaded
// here (module_loader.h); if it cannot be, that is said in the log and the
// program runs without MQTT.
// `pageUrl`: the web page's address for Home Assistant (configuration_url,
// origin.url); empty without --http.
std::unique_ptr<MqttRun> StartMqtt(Options& options, Engine& engine, const QString& pageUrl = {});

}  // namespace irlpt
