#pragma once
// The MQTT bridge set up from the command line and wired to the main window.

#include <QStringList>
#include <memory>

#include "form1.h"
#include "message_board.h"
#include "module1.h"
#include "mqtt_bridge.h"
#include "mqtt_options.h"

namespace irlpt {

// Without --mqtt: nothing (no socket, no timer). Otherwise a started bridge:
// commands go to Form1::SwitchLine, Form1::lineChanged comes back as states,
// the states start as the channel table holds them (call after Form1::Load,
// which clears the port), messages go to the board. The password is wiped
// from `options` once the client has it. `lineNames` are the discovery names
// ("D<k>" for those missing).
std::unique_ptr<mqtt::MqttBridge> StartMqtt(mqtt::MqttOptions& options, Form1& form1,
                                            const Module1& module1, MessageBoard& board,
                                            const QStringList& lineNames = {});

}  // namespace irlpt
