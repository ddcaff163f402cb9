// SPDX-License-Identifier: GPL-3.0-or-later
#include "known_codes.h"

#include <unordered_set>

namespace irlpt {

void KnownCodes::update(const ChannelTable& table, const ChannelSettings& settings) {
  std::vector<Code> now;
  // Each once, found through a set: kanali.ini may list thousands.
  std::unordered_set<Code> seen;
  auto add = [&now, &seen](const Code& code) {
    if (!code.empty() && seen.insert(code).second) now.push_back(code);
  };
  for (int k = 0; k < kChannels; ++k) {
    if (table.codes[k] != kPlaceholderCode) add(table.codes[k]);
    for (const Code& code : settings[k].codes) add(code);
    for (const Code& code : settings[k].offCodes) add(code);
    for (const Code& code : settings[k].holdCodes) add(code);
  }
  for (const auto& [code, name] : settings.codeNames) add(code);
  if (now == codes_ && settings.codeNames == names_) return;
  codes_ = std::move(now);
  names_ = settings.codeNames;
  emit changed();
}

}  // namespace irlpt
