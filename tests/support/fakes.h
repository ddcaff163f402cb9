// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test doubles for the devices.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "parallel_port.h"
#include "receive_dispatch.h"
#include "serial_control.h"

namespace irlpt::test {

// A serial control fed by the test: `receive` puts bytes in the buffer and
// raises a receive event at once; `raise` raises any kind of event.
// `Input` hands out at most `chunk` bytes per read (0: all).
// As the real control does (the same ReceiveDispatch), it holds an event
// raised while a handler of its own runs (in a nested event loop) until that
// handler has returned, then raises one event (of the last kind held).
class FakeComm : public SerialControl {
  Q_OBJECT
 public:
  FakeComm();
  void setPortOpen(bool open) override;
  bool PortOpen() const override { return open_; }
  int InBufferCount() const override {
    return open_ ? static_cast<int>(wholeCodes ? keys_.size() : buffer_.size()) : 0;
  }
  Code Input() override;
  int CommEvent() const override { return event_; }
  bool deliversWholeCodes() const override { return wholeCodes; }

  void put(const std::string& bytes) { buffer_ += bytes; }  // no event
  void receive(const std::string& bytes);
  void raise(int kind);
  // As a receiver that frames codes itself (lircd): `keys` wait, each
  // handed out whole by one Input(), and one receive event is raised.
  void receiveKeys(const std::vector<std::string>& keys);
  // As a device that vanishes (a pty hung up): closed, and lost() raised.
  void lose();

  bool wholeCodes = false;

  std::size_t chunk = 0;
  std::vector<bool> openCalls;           // every setPortOpen, in order
  std::function<void(bool)> onSetPortOpen;

 private:
  bool open_ = false;
  int event_ = 0;
  std::optional<int> held_;  // the kind of an event held back
  std::string buffer_;
  std::deque<std::string> keys_;
  ReceiveDispatch dispatch_;
};

// Records every port call as the trace line the program writes.
class RecordingPort : public ParallelPort {
 public:
  void PortOut(std::int16_t a, std::uint8_t d) override { record("PortOut", a, d); }
  void SetPortBit(std::int16_t a, std::uint8_t b) override { record("SetPortBit", a, b); }
  void ClrPortBit(std::int16_t a, std::uint8_t b) override { record("ClrPortBit", a, b); }

  std::vector<std::string> calls;
  std::function<void(const std::string&)> onCall;

 private:
  void record(const char* f, int a, int v);
};

}  // namespace irlpt::test
