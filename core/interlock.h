// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interlock groups of kanali.ini (`interlock=NAME` on a line, the group's
// dead time `interlock_ms=` on any of its lines, the largest wins): at most
// one line of a group is on at any moment. Lines keeps them; this is only
// what the settings say, found once per settings.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "channel_settings.h"

namespace irlpt {

struct InterlockGroup {
  std::string name;
  std::uint8_t lines = 0;  // a bit per line
  int deadMs = 0;

  bool holds(int k) const { return (lines >> k & 1u) != 0; }
};

class Interlocks {
 public:
  void build(const ChannelSettings& settings);
  // Line k's group, or null: a line in no group switches as it always has.
  const InterlockGroup* groupOf(int k) const {
    return of_[k] < 0 ? nullptr : &groups_[static_cast<std::size_t>(of_[k])];
  }
  const std::vector<InterlockGroup>& groups() const { return groups_; }

 private:
  std::vector<InterlockGroup> groups_;
  std::array<int, kChannels> of_{-1, -1, -1, -1, -1, -1, -1, -1};
};

// "D0, D1": the lines of a bit mask, for a message.
std::string InterlockLineList(std::uint8_t lines);

}  // namespace irlpt
