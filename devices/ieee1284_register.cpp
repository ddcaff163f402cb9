// SPDX-License-Identifier: GPL-3.0-or-later
#include "ieee1284_register.h"

#include "translated.h"

#include <ieee1284.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "device_access.h"

namespace irlpt {
namespace {

bool IsPpdev(const parport* p) {
  return p->filename && std::strncmp(p->filename, "/dev/parport", 12) == 0;
}

std::string Hex(unsigned long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", v);
  return buf;
}

std::string NoAccessText(const char* path, const Advice& advice) {
  return Filled(Translated("Ieee1284Register", "Nemate dozvolu za paralelni port %1. "), {path}) +
         PermissionRemedy(path) + advice.linesMeanwhile();
}

}  // namespace

Ieee1284Register::Ieee1284Register(std::string device) : device_(std::move(device)) {}

Ieee1284Register::~Ieee1284Register() {
  if (port_) {
    if (claimed_) ieee1284_release(port_);
    ieee1284_close(port_);
  }
  if (list_) {
    ieee1284_free_ports(list_);
    delete list_;
  }
}

bool Ieee1284Register::Open(std::int16_t address, std::string* message) {
  list_ = new parport_list{};
  if (ieee1284_find_ports(list_, 0) != E1284_OK) {
    delete list_;
    list_ = nullptr;
  }
  for (int n = 0; list_ && n < list_->portc; ++n) {
    parport* p = list_->portv[n];
    if (!IsPpdev(p)) continue;
    bool match = device_.empty() ? p->base_addr == static_cast<std::uint16_t>(address)
                                 : (device_ == p->filename || device_ == p->name);
    if (match) port_ = p;
  }
  if (!port_) {
    if (!device_.empty() && ::access(device_.c_str(), F_OK) == 0 &&
        ::access(device_.c_str(), R_OK | W_OK) != 0) {
      *message = NoAccessText(device_.c_str(), advice());
      return false;
    }
    // Each sentence whole in the catalogue: the port by its address (the
    // default) or by its device.
    const std::string notFound =
        device_.empty()
            ? Filled(Translated("Ieee1284Register", "Paralelni port na adresi %1 nije pronađen."),
                     {Hex(static_cast<std::uint16_t>(address))})
            : Filled(Translated("Ieee1284Register", "Paralelni port %1 nije pronađen."), {device_});
    *message = notFound + " " +
               Translated("Ieee1284Register",
                          "Ako računalo ima paralelni port, učitajte upravljački program ppdev "
                          "(sudo modprobe parport_pc ppdev) i provjerite da postoji "
                          "/dev/parport0; inače pokrenite program s --parallel sim.") +
               advice().linesMeanwhile();
    return false;
  }

  int caps = 0;
  if (ieee1284_open(port_, F1284_EXCL, &caps) != E1284_OK) {
    const char* path = port_->filename;
    port_ = nullptr;
    if (::access(path, R_OK | W_OK) != 0) {
      *message = NoAccessText(path, advice());
    } else {
      *message = Filled(Translated("Ieee1284Register",
                                   "Paralelni port %1 ne može se otvoriti: drži ga drugi program "
                                   "ili upravljački program (npr. lp za pisač). Zatvorite ga "
                                   "(sudo rmmod lp) i ponovno pokrenite program."),
                        {path});
    }
    return false;
  }
  if (ieee1284_claim(port_) != E1284_OK) {
    *message = Filled(Translated("Ieee1284Register",
                                 "Paralelni port %1 je zauzet: koristi ga drugi program. Zatvorite "
                                 "taj program i ponovno pokrenite ovaj."),
                      {port_->filename});
    ieee1284_close(port_);
    port_ = nullptr;
    return false;
  }
  claimed_ = true;
  return true;
}

bool Ieee1284Register::Write(std::uint8_t data, std::string*) {
  ieee1284_write_data(port_, data);
  return true;
}

}  // namespace irlpt
