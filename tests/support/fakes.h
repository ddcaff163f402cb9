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
#include "receiver.h"

namespace irlpt::test {

// A receiver fed by the test: `receive` puts bytes in the buffer and
// raises an arrival at once; `raise` raises an arrival of any kind of the
// serial control's events (a kind other than a receive has nothing new to
// take; event() tells the kind, the window rig's control gives it to the
// capture window).
// `take` hands out at most `chunk` bytes per read (0: all).
// As the real receivers do (the same ReceiveDispatch), it holds an arrival
// raised while a handler of its own runs (in a nested event loop) until that
// handler has returned, then raises one (of the last kind held).
class FakeReceiver : public Receiver {
  Q_OBJECT
 public:
  FakeReceiver();
  void open() override;
  void close() override;
  bool isOpen() const override { return open_; }
  int waiting() const override {
    return open_ ? static_cast<int>(wholeKeys ? keys_.size() : buffer_.size()) : 0;
  }
  Code take() override;
  bool deliversWholeKeys() const override { return wholeKeys; }
  // The serial control's kind of a receive (comEvReceive).
  static constexpr int kReceive = 2;
  // The kind of the last arrival raised (kReceive for bytes or keys), 0
  // before the first.
  int event() const { return event_; }

  void put(const std::string& bytes) { buffer_ += bytes; }  // no event
  void receive(const std::string& bytes);
  void raise(int kind);
  // As a receiver that frames codes itself (lircd): `keys` wait, each
  // handed out whole by one take(), and one arrival is raised.
  void receiveKeys(const std::vector<std::string>& keys);
  // A held key's repeat `n` (1, 2, ...), as lircd counts them: dropped
  // unless reception wants repeats (setRepeatsWanted), as lircd's are.
  void receiveRepeat(const std::string& key, unsigned n);
  unsigned takenRepeat() const override { return takenRepeat_; }
  void setRepeatsWanted(bool wanted) override { repeatsWanted = wanted; }
  bool repeatsWanted = false;
  // As a device that vanishes (a pty hung up): closed (receivingChanged),
  // and lost() raised.
  void lose();

  bool wholeKeys = false;

  std::size_t chunk = 0;
  std::vector<bool> openCalls;  // every open() (true) and close() (false), in order
  std::function<void(bool)> onOpenCall;

 private:
  bool open_ = false;
  int event_ = 0;
  std::optional<int> held_;  // the kind of an event held back
  std::string buffer_;
  std::deque<std::string> keys_;
  std::deque<unsigned> repeats_;  // each key's repeat count
  unsigned takenRepeat_ = 0;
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
