// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kernel's decoded IR presses (rc-core) as codes, without a kernel:
// the records read from /dev/lircN in scancode mode (struct lirc_scancode)
// and from an IR receiver's input device (struct input_event) are cut into
// presses here, so that the tests can feed recorded records (rc_receiver.h
// reads the device).
//
// The code of a press is "<protocol>:0x<scancode>", e.g. "nec:0x408" or
// "rc6_mce:0x800f040c":
// - the protocol is the name of the kernel's enum rc_proto
//   (<linux/lirc.h>) without RC_PROTO_, in small letters: unknown, other,
//   rc5, rc5x_20, rc5_sz, jvc, sony12, sony15, sony20, nec, necx, nec32,
//   sanyo, mcir2_kbd, mcir2_mse, rc6_0, rc6_6a_20, rc6_6a_24, rc6_6a_32,
//   rc6_mce, sharp, xmp, cec, imon, rcmm12, rcmm24, rcmm32, xbox_dvd; a
//   number the kernel adds later is "proto<N>". An input device tells no
//   protocol: its codes are "unknown:0x…" (use /dev/lircN, or --rc auto,
//   which takes it, for the protocol's name);
// - the scancode is in small hex digits without leading zeros ("0x0" for 0),
//   the toggle bit of rc5/rc6 is not part of it (the kernel keeps it apart).
// So the code of a button is the same text on every run and every machine.
// It never is a lircd key ("<button> <remote>" always holds a space, a code
// here never does), and IsRcCode() tells whether a text has this form.
//
// A press held down arrives again and again: with the kernel's repeat flag
// (NEC's repeat frames), or as the same frame again (RC-5, RC-6 with the same
// toggle, Sony) within kHeldGapMs of the one before, as rc-core itself counts
// a key as still down. Each repeat counts up `repeat` as lircd's repeat count
// does (lirc_lines.h): 0 for a new press, 1, 2, … while it is held.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace irlpt {

struct RcPress {
  std::string code;           // "nec:0x408"
  unsigned repeat = 0;        // 0: a new press; 1, 2, …: the key is held
  bool toggle = false;        // the toggle bit (RC-5, RC-6), as the kernel gave it
  std::uint32_t keycode = 0;  // the keymap's KEY_… code, 0 (KEY_RESERVED) when none
};

// The protocol's name ("nec"; "proto<N>" for a number not known here).
std::string RcProtocolName(unsigned protocol);
// "nec:0x408".
std::string RcCode(unsigned protocol, std::uint64_t scancode);
// Whether `text` has the form RcCode gives (a name of small letters, digits
// and '_', ':0x', small hex digits without leading zeros).
bool IsRcCode(std::string_view text);

// The gap after which the same frame again is a new press, not the key held:
// rc-core lets a key up after its protocol's repeat period (100–125 ms) and
// the receiver's timeout (about 125 ms) without a frame.
inline constexpr std::uint64_t kHeldGapMs = 250;

// Counts repeats: a press is a repeat of the one before when the kernel says
// so, or when it is the same code and toggle within kHeldGapMs of it.
class RepeatCounter {
 public:
  // `timeNs`: the record's monotonic time; `released`: the key went up
  // since the press before (an input device's key release).
  unsigned count(const std::string& code, bool toggle, bool repeatFlag, std::uint64_t timeNs,
                 bool released = false);
  void reset() { last_.clear(); }

 private:
  std::string last_;
  bool lastToggle_ = false;
  std::uint64_t lastNs_ = 0;
  unsigned repeat_ = 0;
};

// /dev/lircN in scancode mode: whole struct lirc_scancode records (24 bytes);
// a part of one waits for the rest.
class LircScancodeDecoder {
 public:
  static std::size_t RecordSize();
  void feed(const char* bytes, std::size_t n, std::vector<RcPress>& presses);
  void reset();

 private:
  std::string partial_;
  RepeatCounter repeats_;
};

// An input device of an IR receiver: EV_MSC/MSC_SCAN (the scancode), EV_KEY
// (the keymap's key: 1 down, 2 the input layer's autorepeat, 0 up) and
// EV_SYN/SYN_REPORT ending each frame. A frame with a scancode is a press;
// one after SYN_DROPPED (the kernel's buffer overran) is skipped up to the
// next SYN_REPORT.
class InputEventDecoder {
 public:
  static std::size_t RecordSize();
  void feed(const char* bytes, std::size_t n, std::vector<RcPress>& presses);
  void reset();

 private:
  void record(std::uint16_t type, std::uint16_t code, std::int32_t value, std::uint64_t timeNs,
              std::vector<RcPress>& presses);

  std::string partial_;
  RepeatCounter repeats_;
  bool haveScan_ = false;
  std::uint32_t scan_ = 0;
  std::uint32_t keyDown_ = 0;  // a key that went down in this frame
  bool released_ = false;      // a key went up since the last press
  bool dropping_ = false;
};

}  // namespace irlpt
