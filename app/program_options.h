// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of irlpt, parsed before anything connects to a display,
// so that --help, --version and a mistake work over ssh and in scripts.

#include <string>
#include <string_view>
#include <vector>

#include "http_options.h"
#include "mqtt_options.h"

namespace irlpt {

struct Options {
  std::string serial = "/dev/ttyS0";  // --serial DEVICE
  bool serialGiven = false;           // --serial was on the command line
  std::string lirc;                   // --lirc SOCKET|default; empty: the serial receiver
  bool lircRepeats = false;           // --lirc-repeats: a held key's repeats toggle too
  std::string rc;                     // --rc DEVICE|auto: the kernel's IR decoding; empty: none
  std::string parallel;               // --parallel DEVICE|sim; empty: the port at 0x378
  std::string trace;                  // --parallel-trace FILE
  std::string relayBoard;             // --relay-board DEVICE[:N] (or hid[:SERIAL]); empty: none
  int relays = 8;                     //   N: 1, 2, 4 or 8
  bool hidRelayBoard = false;         // --relay-board hid[:SERIAL]: a USB HID relay board
  std::string hidSerial;              //   SERIAL; empty: the only board plugged in
  std::string gpioChip;               // --gpio CHIP:O0,O1,...: the chip; empty: none
  std::vector<unsigned> gpioOffsets;  //   the line offset for each bit, 1 to 8 of them
  bool noWindow = false;              // --no-window
  std::string dataDir;                // --data-dir DIR, absolute; empty: beside the executable
  mqtt::MqttOptions mqtt;             // --mqtt URL and the --mqtt-... options
  http::HttpOptions http;             // --http [ADDRESS:]PORT, --http-token-file FILE
};

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  Options options;
  std::string error;  // for Action::Error: one Croatian line naming the option
};

// `args` without the program name. Qt's own options that take a value
// (-platform, -display, -style, -geometry) are let through for QApplication.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// For `program` (irlpt or irlptd): its name, and the exit codes it can give.
std::string HelpText(std::string_view program = "irlpt");
std::string VersionText(std::string_view program = "irlpt");

inline constexpr int kExitUsage = 2;

}  // namespace irlpt
