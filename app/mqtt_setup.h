#pragma once
// The MQTT bridge set up from the command line and wired to the main window.

#include <QStringList>
#include <memory>

#include "code_file.h"
#include "form1.h"
#include "message_board.h"
#include "module1.h"
#include "mqtt_bridge.h"
#include "mqtt_options.h"

namespace irlpt {

// Without --mqtt: nothing (no socket, no timer). Otherwise a started bridge:
// commands go to Form1::RequestLine, Form1::lineChanged comes back as states,
// the states start as the channel table holds them (call after Form1::Load,
// which clears the port), messages go to the board. The password is wiped
// from `options` once the client has it. `lineNames` are the discovery names
// ("D<k>" for those missing). A learn on D<k>/learn goes to a CodeLearner
// owned by the bridge (its child), which keeps the code in `module1` and
// `codeFile` and answers on D<k>/learned.
std::unique_ptr<mqtt::MqttBridge> StartMqtt(mqtt::MqttOptions& options, Form1& form1,
                                            Module1& module1, CodeFile& codeFile,
                                            MessageBoard& board,
                                            const QStringList& lineNames = {});

}  // namespace irlpt
