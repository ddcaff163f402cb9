#pragma once
// The web face set up from the command line and wired to the main window:
// the lines, its learner, the devices' status and the message board, as the
// HTTP server's LineService.

#include <QStringList>
#include <memory>

#include "code_file.h"
#include "form1.h"
#include "message_board.h"
#include "module1.h"
#include "mqtt_bridge.h"
#include "options.h"
#include "port_io.h"
#include "web_server.h"

namespace irlpt {

// What the web face is served from; owns the server and its learner.
class HttpFace;

// Without --http: nothing (no socket). Otherwise a listening server; call
// after Form1::Load. `bridge` (may be null) gives the broker's status. A
// port that cannot be opened is one message; the program keeps running.
// The token is wiped from `options` once the server has it.
std::unique_ptr<HttpFace> StartHttp(Options& options, Form1& form1, Module1& module1,
                                    CodeFile& codeFile, PortIo& port, MessageBoard& board,
                                    mqtt::MqttBridge* bridge);

class HttpFace {
 public:
  virtual ~HttpFace() = default;
};

}  // namespace irlpt
