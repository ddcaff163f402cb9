// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real data register, through libieee1284 on a ppdev device
// (/dev/parportN): the port whose base address is the one asked for, or the
// device named on the command line. Opened for exclusive use and claimed on
// first use, released at exit; releasing does not change the lines.
// Raw I/O-port access (/dev/port, ioperm) is never used, even as root.

#include <string>

#include "port_io.h"

struct parport;
struct parport_list;

namespace irlpt {

class Ieee1284Register : public DataRegister {
 public:
  // `device`: empty to pick the port by base address.
  explicit Ieee1284Register(std::string device = {});
  ~Ieee1284Register() override;

  bool Open(std::int16_t address, std::string* message) override;
  bool Write(std::uint8_t data, std::string* message) override;

 private:
  std::string device_;
  parport_list* list_ = nullptr;
  parport* port_ = nullptr;
  bool claimed_ = false;
};

}  // namespace irlpt
