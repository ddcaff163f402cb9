// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running program, whatever face it shows: the channel table, the lines,
// reception, learning and the message log, over the devices it is given.
// The main window, the capture window, irlptd, MQTT (and any later face)
// call it and follow its signals; none of them talks to another.
//
//   Engine engine(receiver, captureReceiver, port, codeFile, Face::Service);
//   engine.start();                                   // start-up
//   engine.lines().request(3, Lines::Request::On);    // switch a line
//   connect(&engine.lines(), &Lines::changed, ...);   // follow the lines
//   engine.learner().learn(5);                        // learn a code
//   connect(&engine.log(), &MessageLog::posted, ...); // the messages
//   engine.health().outputsWorking();                 // the devices' health
//   engine.end();                                     // the program ends
//
// The devices stay the caller's and must outlive the engine; the engine
// gives the receivers the advice of its face (MessageLog::advice), whoever
// makes the output register gives it the same (Program does). Every face
// hears every signal: a learn's result, for instance, reaches each of them,
// whichever asked.

#include <QObject>

#include "code_file.h"
#include "device_health.h"
#include "learner.h"
#include "lines.h"
#include "message_log.h"
#include "module1.h"
#include "parallel_port.h"
#include "reception.h"
#include "serial_control.h"

namespace irlpt {

class Engine : public QObject {
  Q_OBJECT
 public:
  Engine(SerialControl& receiver, SerialControl& captureReceiver, ParallelPort& port,
         CodeFile& codeFile, Face face = Face::Windows, QObject* parent = nullptr);

  // Start-up, in this order: all lines off (PortOut 888 0), the collector
  // emptied, the channel table reset, the code file read, kanali.ini read,
  // the start states switched on, the receiver opened. Messages go to the log.
  void start();
  // The program ends: pulses in progress end, stanje.dat gets what is
  // pending; everything else stays.
  void end() { lines_.end(); }

  Module1& table() { return table_; }
  CodeFile& codeFile() { return codeFile_; }
  MessageLog& log() { return log_; }
  Lines& lines() { return lines_; }
  Reception& reception() { return reception_; }
  Learner& learner() { return learner_; }
  DeviceHealth& health() { return health_; }
  const ChannelSettings& settings() const { return lines_.settings(); }

 private:
  void readSettings();

  Module1 table_;
  CodeFile& codeFile_;
  MessageLog log_;
  Lines lines_;
  Reception reception_;
  Learner learner_;
  DeviceHealth health_;
};

}  // namespace irlpt
