// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calls a USB HID relay board needs of the kernel's hidraw driver, as a
// seam: the register's logic (read-back, loss, finding the board again) is
// tested on a fake board, the kernel's calls on files that are no board.
//
// hidraw rather than hidapi: the board needs two ioctls (HIDIOCSFEATURE,
// HIDIOCGFEATURE) on a file descriptor the event loop can watch for the
// board's removal; it is found by a few sysfs text files. hidapi would add a
// library (and libudev through it) to the program's library for those two
// calls, opens its devices blocking and hides the descriptor.

#include <string>

#include "hid_relay_protocol.h"

namespace irlpt {

class HidRaw {
 public:
  virtual ~HidRaw() = default;
  // The device node opened for reading and writing without blocking: a file
  // descriptor, or -errno.
  virtual int open(const std::string& path) = 0;
  // 0, or the errno of the call.
  virtual int getFeature(int fd, hid_relay::Report& report) = 0;
  virtual int setFeature(int fd, const hid_relay::Report& report) = 0;
  // Reads what waits on `fd` (input reports; the boards send none): 0 while
  // the device is there, the errno (ENODEV at end of file) once it is gone.
  virtual int drain(int fd) = 0;
  virtual void close(int fd) = 0;
};

// The kernel's hidraw: open(2), ioctl(2), read(2).
class KernelHidRaw : public HidRaw {
 public:
  int open(const std::string& path) override;
  int getFeature(int fd, hid_relay::Report& report) override;
  int setFeature(int fd, const hid_relay::Report& report) override;
  int drain(int fd) override;
  void close(int fd) override;
};

}  // namespace irlpt
