// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A CH340 USB relay board played on a pseudo-terminal: the program opens
// the slave, the board reads the master (raw). It takes 4-byte frames
// A0, relay 1-8, 00/01, checksum (the sum of the three, modulo 256), keeps
// the eight relay states and counts what it accepted and rejected.

#include <termios.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "test_pty.h"

namespace irlpt::test {

class RelayBoardSim {
 public:
  // `initial`: the relays' states before the program sends anything (bit k
  // for relay k+1), as a board that was left switched on.
  explicit RelayBoardSim(std::uint8_t initial = 0);

  const std::string& path() const { return pty_->path(); }
  // Reads what has arrived and applies every valid frame.
  void poll();
  // Applies `bytes` as if they had arrived.
  void feed(const std::string& bytes);
  // The board is unplugged: its pty closes.
  void unplug() { pty_->closeMaster(); }
  // The output speed the program set on the line (tcgetattr on the slave).
  speed_t speed() const;

  // Relay k+1 in bit k.
  std::uint8_t relays() const { return relays_; }
  std::array<int, 8> frames{};  // valid frames per relay
  int accepted = 0;
  int rejected = 0;  // frames with a bad checksum, relay number or command

 private:
  std::unique_ptr<Pty> pty_;
  std::string pending_;
  std::uint8_t relays_;
};

}  // namespace irlpt::test
