// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine on fakes, in a folder of its own that may hold diode.dat,
// kanali.ini and stanje.dat before it starts: the one rig of every logic
// test (reception, line modes, learning, the fuzzers). Runs on
// QCoreApplication; the windows' rig (window_rig.h) puts the windows on it.

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "engine.h"
#include "fakes.h"

namespace irlpt::test {

class EngineRig {
 public:
  // On its own fake receivers, or on `receiver` (and `capture`): real
  // receivers on a pty.
  EngineRig() : EngineRig(fakeComm) {}
  explicit EngineRig(Receiver& receiver, Receiver* capture = nullptr)
      : comm(receiver),
        file(dir.filePath("diode.dat").toStdString()),
        engine(receiver, capture ? *capture : captureComm, port, file) {}

  void write(const char* name, const std::string& content) const {
    std::ofstream(dir.filePath(name).toStdString(), std::ios::binary) << content;
  }
  std::string read(const char* name) const {
    std::ifstream in(dir.filePath(name).toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Start-up; ticks of the collection timer come from the test.
  void start() {
    engine.start();
    reception().collectTimer().stop();
  }
  void tick() { reception().tick(); }
  // One press: a new collection period, then the code arrives.
  void press(const std::string& code) {
    tick();
    fakeComm.receive(code);
  }
  QStringList messages() { return engine.log().messages(); }

  ChannelTable& table() { return engine.table(); }
  Lines& lines() { return engine.lines(); }
  Reception& reception() { return engine.reception(); }
  Learner& learner() { return engine.learner(); }
  ChannelSetting& setting(int k) { return lines().settings()[k]; }

  QTemporaryDir dir;
  FakeReceiver fakeComm, captureComm;
  Receiver& comm;
  RecordingPort port;
  CodeFile file;
  Engine engine;
};

}  // namespace irlpt::test
