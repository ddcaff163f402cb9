// SPDX-License-Identifier: GPL-3.0-or-later
#include "known_codes.h"

#include <algorithm>

namespace irlpt {

void KnownCodes::update(const ChannelTable& table, const ChannelSettings& settings) {
  std::vector<Code> now;
  auto add = [&now](const Code& code) {
    if (!code.empty() && std::find(now.begin(), now.end(), code) == now.end()) now.push_back(code);
  };
  for (int k = 0; k < kChannels; ++k) {
    if (table.codes[k] != kPlaceholderCode) add(table.codes[k]);
    for (const Code& code : settings[k].codes) add(code);
    for (const Code& code : settings[k].offCodes) add(code);
  }
  if (now == codes_) return;
  codes_ = std::move(now);
  emit changed();
}

}  // namespace irlpt
