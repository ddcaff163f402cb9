// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding USB HID relay boards: every /sys/class/hidraw/hidrawN whose HID
// device (device/uevent) is 16c0:05df on USB, its product name giving the
// number of relays, and the board's serial asked of /dev/hidrawN (a get
// feature report: reading it switches nothing). No libudev: the kernel's
// own files say all of it. The roots are parameters so that a test can put
// a tree of its own in their place.

#include <set>
#include <string>
#include <vector>

#include "hid_raw.h"

namespace irlpt {

struct HidRelayPlaces {
  std::string sysfs = "/sys";
  std::string dev = "/dev";
};

struct FoundHidBoard {
  std::string node;       // /dev/hidrawN
  std::string hidDevice;  // the kernel's HID device, e.g. 0003:16C0:05DF.0007: new at each plug
  std::string name;       // HID_NAME
  int relays = 0;         // from the product name: 1, 2, 4 or 8
  std::string serial;     // as the board reports it; empty when it could not be asked
  int error = 0;          // errno of the open or the get feature report; 0: it answered
};

struct HidDiscovery {
  std::vector<FoundHidBoard> boards;  // in the order of their hidraw numbers
  std::vector<std::string> others;    // names of 16c0:05df devices that are no relay board
};

// A board whose hidDevice is in `skip` is not asked (its error: ETIMEDOUT).
HidDiscovery FindHidRelayBoards(const HidRelayPlaces& places, HidRaw& raw,
                                const std::set<std::string>& skip = {});

}  // namespace irlpt
