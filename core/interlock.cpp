// SPDX-License-Identifier: GPL-3.0-or-later
#include "interlock.h"

#include <algorithm>

namespace irlpt {

void Interlocks::build(const ChannelSettings& settings) {
  groups_.clear();
  of_.fill(-1);
  for (int k = 0; k < kChannels; ++k) {
    const ChannelSetting& s = settings[k];
    if (s.interlock.empty()) continue;
    auto it = std::find_if(groups_.begin(), groups_.end(),
                           [&](const InterlockGroup& g) { return g.name == s.interlock; });
    if (it == groups_.end()) it = groups_.insert(groups_.end(), InterlockGroup{s.interlock});
    it->lines = static_cast<std::uint8_t>(it->lines | 1u << k);
    it->deadMs = std::max(it->deadMs, s.interlockMs);
    of_[k] = static_cast<int>(it - groups_.begin());
  }
}

std::string InterlockLineList(std::uint8_t lines) {
  std::string text;
  for (int k = 0; k < kChannels; ++k) {
    if ((lines >> k & 1u) == 0) continue;
    if (!text.empty()) text += ", ";
    text += 'D' + std::to_string(k);
  }
  return text;
}

}  // namespace irlpt
