#pragma once
// MQTT as a face of the engine, set up from the command line.

#include <memory>

#include "engine.h"
#include "mqtt_bridge.h"
#include "mqtt_options.h"

namespace irlpt {

// Without --mqtt: nothing (no socket, no timer). Otherwise a started bridge:
// commands go to Lines::request, Lines::changed comes back as states, the
// states start as the lines are (call after Engine::start, which clears the
// port), messages go to the engine's log. The password is wiped from
// `options` once the client has it. The discovery names are the lines'
// names from kanali.ini ("D<k>" for those missing). A learn on D<k>/learn
// goes to the engine's learner, whose answer goes to D<k>/learned.
std::unique_ptr<mqtt::MqttBridge> StartMqtt(mqtt::MqttOptions& options, Engine& engine);

}  // namespace irlpt
