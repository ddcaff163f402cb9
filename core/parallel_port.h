// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port-I/O calls the lines make on the parallel port's data register
// (devices/port_io.h drives any output through them).

#include <cstdint>

namespace irlpt {

class ParallelPort {
 public:
  virtual ~ParallelPort() = default;
  // Writes the whole data byte at once.
  virtual void PortOut(std::int16_t address, std::uint8_t data) = 0;
  // Switches one data line (bit 0-7) on or off, leaving the other seven.
  virtual void SetPortBit(std::int16_t address, std::uint8_t bit) = 0;
  virtual void ClrPortBit(std::int16_t address, std::uint8_t bit) = 0;
};

}  // namespace irlpt
