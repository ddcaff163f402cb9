// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's reception against a model of the rules, on random byte
// streams, random read sizes, random event kinds and random timer ticks.
//
// The model, written from the rules alone:
//  - the collector holds the bytes received since the last tick; it keeps
//    the first 4097 of them, and a text longer than 4096 bytes matches no code;
//  - every event of the serial control, whatever its kind, first appends all
//    waiting bytes, then compares the whole text with code 0, 1, ... 7 and
//    toggles each line whose code equals it (off: SetPortBit, on: ClrPortBit);
//  - a tick empties the collector.
// No event arrives while a pass runs (the fake raises events synchronously and
// the timer is stopped), so nesting is not modelled.
//
// After every step the engine's outputs, its port calls and its collector
// must be those of the model.
#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine.h"
#include "fakes.h"
#include "fuzz_input.h"

using namespace irlpt;
using irlpt::fuzz::Fail;
using irlpt::fuzz::Input;

namespace {

constexpr std::size_t kKept = 4097;     // bytes the collector keeps
constexpr std::size_t kLongest = 4096;  // longest text that can match

// Few distinct bytes, so that random streams often equal a code.
const std::string kAlphabet("ab\0\xff", 4);

struct Model {
  std::array<Code, kChannels> codes;
  std::array<bool, kChannels> on{};
  std::string text;      // first kKept bytes since the last tick
  bool tooLong = false;  // more than kLongest bytes since the last tick
  std::string waiting;   // in the receive buffer, not yet read
  std::vector<std::string> calls;

  void put(const std::string& bytes) { waiting += bytes; }
  void event() {
    if (text.size() + waiting.size() > kLongest) tooLong = true;
    text += waiting.substr(0, kKept - std::min(kKept, text.size()));
    waiting.clear();
    if (tooLong) return;
    for (int k = 0; k < kChannels; ++k) {
      if (codes[k] != text) continue;
      on[k] = !on[k];
      calls.push_back(std::string(on[k] ? "SetPortBit" : "ClrPortBit") + " 888 " +
                      std::to_string(k));
    }
  }
  void tick() {
    text.clear();
    tooLong = false;
  }
};

Code MakeCode(Input& in) {
  const std::uint8_t how = in.byte();
  switch (how % 8) {
    case 0:
      return kPlaceholderCode;
    case 1:
      return {};
    case 2: {  // around the collector's limit
      const char c = kAlphabet[in.byte() % kAlphabet.size()];
      return Code(kLongest - 6 + in.byte() % 12, c);
    }
    default:
      return in.bytes(1 + how / 8 % 6, kAlphabet);
  }
}

std::string Describe(const std::string& s) {
  std::string out;
  for (unsigned char c : s.substr(0, 40)) {
    if (c >= 0x20 && c < 0x7f)
      out += static_cast<char>(c);
    else
      out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
  }
  return out + (s.size() > 40 ? "... (" + std::to_string(s.size()) + " bytes)" : "");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QCoreApplication app(*argc, *argv);  // lives for the whole run
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  // One engine for the whole run; each input starts it again, as a new run
  // of the program does.
  struct Rig {
    test::FakeReceiver comm, captureComm;
    test::RecordingPort port;
    CodeFile file{"/nonexistent/irlpt-fuzz/diode.dat"};
    Engine engine{comm, captureComm, port, file};
  };
  static Rig* rig = new Rig;
  ChannelTable& channelTable = rig->engine.table();
  test::FakeReceiver& comm = rig->comm;
  test::RecordingPort& port = rig->port;
  Reception& reception = rig->engine.reception();
  comm.chunk = 0;
  while (comm.waiting() > 0) comm.take();  // what the last input left waiting
  rig->engine.start();
  reception.collectTimer().stop();  // ticks come from the input
  port.calls.clear();
  if (!reception.collector().text().empty()) Fail("start-up left the collector filled");

  Model model;
  for (int k = 0; k < kChannels; ++k) channelTable.codes[k] = model.codes[k] = MakeCode(in);
  comm.chunk = in.byte() % 4;

  std::string log;
  for (int step = 0; !in.empty(); ++step) {
    const std::uint8_t op = in.byte();
    switch (op % 7) {
      case 0:
      case 1: {  // bytes arrive with a receive event
        const std::string bytes = in.bytes(op / 7 % 9, kAlphabet);
        log += " rx(" + Describe(bytes) + ")";
        model.put(bytes);
        model.event();
        comm.receive(bytes);
        break;
      }
      case 2: {  // a long run of one byte: up to 6 KiB, or just around the limit
        const std::uint8_t b = in.byte();
        const std::size_t n = b % 2 ? kLongest - 6 + b / 2 % 12 : std::size_t{b} * 24;
        const std::string bytes(n, kAlphabet[op / 7 % 4]);
        log += " run(" + std::to_string(bytes.size()) + ")";
        model.put(bytes);
        model.event();
        comm.receive(bytes);
        break;
      }
      case 3:
        log += " tick";
        model.tick();
        reception.tick();
        break;
      case 4: {  // an event of any kind with nothing new
        const int kind = in.byte();
        log += " event(" + std::to_string(kind) + ")";
        model.event();
        comm.raise(kind);
        break;
      }
      case 5: {  // bytes wait, no event yet
        const std::string bytes = in.bytes(op / 7 % 9, kAlphabet);
        log += " put(" + Describe(bytes) + ")";
        model.put(bytes);
        comm.put(bytes);
        break;
      }
      case 6:
        comm.chunk = op / 7 % 5;
        log += " chunk(" + std::to_string(comm.chunk) + ")";
        break;
    }
    auto fail = [&](const std::string& what) {
      std::string codes;
      for (int k = 0; k < kChannels; ++k)
        codes += " " + std::to_string(k) + "=" + Describe(model.codes[k]);
      Fail("step " + std::to_string(step) + ": " + what + "\n  codes:" + codes +
           "\n  steps:" + log);
    };
    if (port.calls != model.calls)
      fail("port calls differ: " + std::to_string(port.calls.size()) + " made, " +
           std::to_string(model.calls.size()) + " expected");
    for (int k = 0; k < kChannels; ++k)
      if ((channelTable.outputOn[k] != 0) != model.on[k])
        fail("outputOn[" + std::to_string(k) + "]");
    if (reception.collector().text() != model.text)
      fail("collector holds \"" + Describe(reception.collector().text()) + "\", expected \"" +
           Describe(model.text) + "\"");
  }
  return 0;
}
