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
//   engine.health().receiver();                       // the devices' health
//   connect(&engine.health(), &DeviceHealth::changed, ...);
//   engine.knownCodes().codes();                      // the remote's keys known
//   connect(&engine.reception(), &Reception::codeReceived, ...); // each code
//   engine.reload();                                  // SIGHUP
//   engine.end();                                     // the program ends
//
// The devices stay the caller's and must outlive the engine; the engine
// gives the receivers the advice of its face (MessageLog::advice), whoever
// makes the output register gives it the same (Program does). Every face
// hears every signal: a learn's result, for instance, reaches each of them,
// whichever asked.

#include <QObject>

#include "channel_table.h"
#include "code_file.h"
#include "device_health.h"
#include "known_codes.h"
#include "learner.h"
#include "lines.h"
#include "message_log.h"
#include "parallel_port.h"
#include "receiver.h"
#include "reception.h"
#include "reload_report.h"

namespace irlpt {

class Engine : public QObject {
  Q_OBJECT
 public:
  Engine(Receiver& receiver, Receiver& captureReceiver, ParallelPort& port, CodeFile& codeFile,
         Face face = Face::Windows, QObject* parent = nullptr);

  // Start-up, in this order: all lines off (PortOut 888 0), the collector
  // emptied, the channel table reset, the code file read, kanali.ini read,
  // the start states switched on, the receiver opened. Messages go to the log.
  void start();
  // The program ends: pulses in progress end, stanje.dat gets what is
  // pending; everything else stays.
  void end() { lines_.end(); }
  // SIGHUP: what can change without a restart is read again. kanali.ini is
  // taken whole or not at all (a file an editor has half written gives its
  // messages as at start-up, and every line keeps its settings); `start=`
  // stays as it was, it counts at start-up only. diode.dat is merged as a
  // rewrite merges an edit outside: codes learned in this run stay, a learn
  // that waits goes on. Then `reloading` lets the faces take theirs, one
  // message says what was taken and what needs a restart, and `reloaded`
  // follows.
  void reload();

  ChannelTable& table() { return table_; }
  CodeFile& codeFile() { return codeFile_; }
  MessageLog& log() { return log_; }
  Lines& lines() { return lines_; }
  Reception& reception() { return reception_; }
  Learner& learner() { return learner_; }
  DeviceHealth& health() { return health_; }
  KnownCodes& knownCodes() { return knownCodes_; }
  const ChannelSettings& settings() const { return lines_.settings(); }

 signals:
  // Within reload(): a face holding something of its own that can be read
  // again (the web face's token file) takes it and adds to `report`.
  // Connect directly (the default on one thread), never queued.
  void reloading(ReloadReport& report);
  // After reload(): names, modes and codes may be new.
  void reloaded();

 private:
  void readSettings();
  void reloadSettings(ReloadReport& report);
  void reloadCodes(ReloadReport& report);
  void updateKnownCodes();

  ChannelTable table_;
  CodeFile& codeFile_;
  MessageLog log_;
  Lines lines_;
  Reception reception_;
  Learner learner_;
  DeviceHealth health_;
  KnownCodes knownCodes_;
};

}  // namespace irlpt
