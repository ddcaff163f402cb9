#pragma once
// The MQTT bridge set up from the command line and wired to the main window.

#include <QObject>
#include <QStringList>
#include <memory>

#include "code_file.h"
#include "form1.h"
#include "message_board.h"
#include "module1.h"
#include "mqtt_link.h"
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
//
// The bridge is the module libirlpt-mqtt.so, loaded here (module_loader.h);
// if it cannot be, that is said on the board and the program runs without
// MQTT.
class MqttRun : public QObject {  // the learner is its child
 public:
  ~MqttRun() override;
  void setLink(std::unique_ptr<mqtt::Link> link) { link_ = std::move(link); }
  const mqtt::Link& link() const { return *link_; }

 private:
  std::unique_ptr<mqtt::Link> link_;
};

std::unique_ptr<MqttRun> StartMqtt(mqtt::MqttOptions& options, Form1& form1,
                                            Module1& module1, CodeFile& codeFile,
                                            MessageBoard& board,
                                            const QStringList& lineNames = {});

}  // namespace irlpt
