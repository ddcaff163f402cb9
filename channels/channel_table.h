// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channel table, one entry for each of the eight channels (lines): the
// code it answers to, whether its output is on, and whether its code was
// learned in this run. Channel k drives data bit k of the parallel port.
// The engine owns it (Engine::table()); diode.dat holds its codes.

#include <array>
#include <string>

namespace irlpt {

inline constexpr int kChannels = 8;

// Line k's digit (k 0-7), for its names and topics (D3, d3). (Not
// QString::number: for 0 it answers with a literal of Qt Core's, in 64 KiB of
// its read-only data that nothing else in a plain run or in --mqtt touches.)
inline constexpr char LineDigit(int k) { return static_cast<char>('0' + k); }

// The code a channel holds until one is learned or loaded.
inline constexpr const char* kPlaceholderCode = "abcdefg";

// A code is a byte string: exactly the bytes the receiver sends for one
// button press, any value 0-255 (NUL included). Compared whole, byte by byte.
using Code = std::string;

struct ChannelTable {
  // The learned (or loaded) code of each channel, else kPlaceholderCode.
  std::array<Code, kChannels> codes{};
  // The channel's output is on (Lines switches it).
  std::array<bool, kChannels> outputOn{};
  // A code was learned for the channel in this run: a capture in the capture
  // window may not replace it, and a rewrite of diode.dat keeps it over an
  // edit made outside.
  std::array<bool, kChannels> captured{};

  // Start-of-run reset of one channel: placeholder code, output off, not captured.
  void Reset(int k);
};

}  // namespace irlpt
