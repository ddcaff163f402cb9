// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channel table shared by both windows: one learned code, one output
// state and one "captured in this run" flag for each of the eight channels.
// Channel k drives data bit k of the parallel port.

#include <array>
#include <cstdint>
#include <string>

namespace irlpt {

inline constexpr int kChannels = 8;

// The code a channel holds until one is learned or loaded.
inline constexpr const char* kPlaceholderCode = "abcdefg";

// A code is a byte string: exactly the bytes the receiver sends for one
// button press, any value 0-255 (NUL included). Compared whole, byte by byte.
using Code = std::string;

struct Module1 {
  std::array<Code, kChannels> codes{};
  std::array<std::int16_t, kChannels> outputOn{};  // 0 = off, anything else = on
  std::array<std::int16_t, kChannels> captured{};  // only 1 means captured

  // Start-of-run reset of one channel: placeholder code, output off, not captured.
  void Reset(int k);
};

}  // namespace irlpt
