// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a kernel IR receiver (rc-core) for --rc: which device node it is
// and whether it can give decoded presses, and, for --rc auto, finding the
// first receiver the kernel has in /sys/class/rc. No Qt, no event loop:
// rc_receiver.h reads the descriptor.
//
// - /dev/lircN: LIRC_GET_FEATURES must have LIRC_CAN_REC_SCANCODE; it is
//   switched to LIRC_MODE_SCANCODE (struct lirc_scancode records). The same
//   receiver's input device (/sys/class/rc/rcK/inputM/eventJ) is grabbed
//   beside it, so that its presses do not also reach a desktop as keys.
// - /dev/input/eventN: an input device that reports EV_MSC/MSC_SCAN (every
//   rc-core receiver does; a keyboard or a mouse does not), grabbed
//   (EVIOCGRAB) for the same reason.
// Opened read-only, non-blocking, close-on-exec.

#include <string>
#include <string_view>
#include <vector>

namespace irlpt {

enum class RcKind { LircScancode, InputEvents };

enum class RcRefusal {
  None,
  Missing,         // no such device (or it was unplugged)
  Permission,      // the process may not read it
  NotDevice,       // a file, folder, FIFO or socket: no device at all
  NotIr,           // a device, but no IR receiver (a terminal, /dev/null, ...)
  NoScanInput,     // an input device without MSC_SCAN (a keyboard, a mouse)
  NoScancodeMode,  // a LIRC device that gives no decoded scancodes
  Busy,            // another program has grabbed the input device
  Other,           // any other failure (`error`)
};

// Whether the device may become usable by itself (plugged in, its
// permissions set by udev, released by another program): tried again.
bool RcRefusalPasses(RcRefusal refusal);

struct RcOpened {
  int fd = -1;
  RcKind kind = RcKind::LircScancode;
  RcRefusal refusal = RcRefusal::None;
  int error = 0;        // errno of the failure
  std::string what;     // for NotDevice: "file", "folder", "fifo", "socket"
  int grabbedFd = -1;   // for a LIRC device: its input device, held grabbed
  int grabError = 0;    // why that input device could not be grabbed (0: grabbed or none)
  std::string grabbed;  // that input device's path
  // The receiver's folder in sysfs (…/rc/rcK), empty if not found, and
  // whether the kernel decodes no protocol on it (none enabled: no press
  // would ever come).
  std::string rcDir;
  bool noProtocols = false;
};

// Opens and checks `path`; on a refusal nothing stays open.
RcOpened OpenRcDevice(const std::string& path);
// Closes both descriptors of an opened device.
void CloseRcDevice(RcOpened& opened);

struct RcFound {
  std::string device;  // "/dev/lirc0" or "/dev/input/event5"
  std::string name;    // "rc0"
  std::string label;   // the kernel's name of the receiver or its driver ("gpio_ir_recv")
};

// The first receiver (lowest rcN) in `sysClassRc` that has a LIRC device
// (preferred: it tells the protocol) or an input device; empty device when
// there is none.
RcFound FindRcDevice(const std::string& sysClassRc = "/sys/class/rc");

// The protocols enabled in a receiver's `protocols` file ("rc-5 [nec]
// [lirc]"): the names in brackets, but "lirc" (the raw LIRC device, no
// decoder).
std::vector<std::string> EnabledProtocols(std::string_view protocolsFile);

// The receiver's folder (rcK) of a LIRC or input device by its device number
// "major:minor" (/sys/dev/char leads to rcK/lircN or rcK/inputM/eventJ), or
// empty.
std::string RcDirOf(const std::string& majorMinor, const std::string& sysDevChar = "/sys/dev/char");

// The input device of the receiver whose LIRC device has the device number
// "major:minor" (its /sys/dev/char entry leads to rcK/lircN), or empty.
std::string InputBesideLirc(const std::string& majorMinor,
                            const std::string& sysDevChar = "/sys/dev/char");

}  // namespace irlpt
