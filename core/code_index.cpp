// SPDX-License-Identifier: GPL-3.0-or-later
#include "code_index.h"

namespace irlpt {

static_assert(kChannels <= 8, "one bit per line in LineBits");

void CodeIndex::build(const ChannelSettings& settings) {
  lines_.clear();
  for (int k = 0; k < kChannels; ++k) {
    const auto bit = static_cast<std::uint8_t>(1u << k);
    for (const Code& code : settings[k].codes) lines_[code].own |= bit;
    for (const Code& code : settings[k].offCodes) lines_[code].off |= bit;
    for (const Code& code : settings[k].holdCodes) lines_[code].hold |= bit;
  }
}

CodeIndex::LineBits CodeIndex::find(const Code& text) const {
  const auto found = lines_.find(text);
  return found == lines_.end() ? LineBits{} : found->second;
}

}  // namespace irlpt
