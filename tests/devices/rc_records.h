// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kernel's IR records as bytes, laid out as rc-core writes them:
// struct lirc_scancode from /dev/lircN in scancode mode, struct input_event
// from an IR receiver's input device. Times in milliseconds from 1 s.

#include <linux/input.h>
#include <linux/lirc.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace irlpt::test {

inline std::string Scancode(unsigned ms, unsigned protocol, std::uint64_t scancode,
                            unsigned flags = 0, std::uint32_t keycode = 0) {
  lirc_scancode sc{};
  sc.timestamp = (1000u + ms) * 1000000ull;
  sc.flags = static_cast<std::uint16_t>(flags);
  sc.rc_proto = static_cast<std::uint16_t>(protocol);
  sc.keycode = keycode;
  sc.scancode = scancode;
  return std::string(reinterpret_cast<const char*>(&sc), sizeof sc);
}

inline std::string Event(unsigned ms, std::uint16_t type, std::uint16_t code, std::int32_t value) {
  input_event ev{};
  ev.input_event_sec = 1 + ms / 1000;
  ev.input_event_usec = (ms % 1000) * 1000;
  ev.type = type;
  ev.code = code;
  ev.value = value;
  return std::string(reinterpret_cast<const char*>(&ev), sizeof ev);
}

// One frame of an rc-core input device: the scancode, a key change if any
// (`key` 0: none), SYN_REPORT.
inline std::string Frame(unsigned ms, std::uint32_t scancode, std::uint16_t key = 0,
                         std::int32_t keyValue = 1) {
  std::string bytes = Event(ms, EV_MSC, MSC_SCAN, static_cast<std::int32_t>(scancode));
  if (key != 0) bytes += Event(ms, EV_KEY, key, keyValue);
  return bytes + Event(ms, EV_SYN, SYN_REPORT, 0);
}

}  // namespace irlpt::test
