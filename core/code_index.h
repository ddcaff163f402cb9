// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The codes=, off_codes= and hold_codes= of kanali.ini by their text: for
// each code, the lines whose codes= hold it, those whose off_codes= and those
// whose hold_codes= hold it, one bit per line. Reception looks a received text up here once instead
// of comparing it with every code of every line, so a press costs the same with 10,000 codes per
// line as with none. The texts are compared whole and case-sensitive, as std::string compares them;
// an empty code in a list is kept as any other.

#include <cstdint>
#include <unordered_map>

#include "channel_settings.h"
#include "channel_table.h"

namespace irlpt {

class CodeIndex {
 public:
  // Bit k: line k holds the code (in codes=, in off_codes=, in hold_codes=).
  struct LineBits {
    std::uint8_t own = 0;
    std::uint8_t off = 0;
    std::uint8_t hold = 0;
  };

  void build(const ChannelSettings& settings);
  // The lines holding `text`; none for a text no list holds.
  LineBits find(const Code& text) const;

 private:
  std::unordered_map<Code, LineBits> lines_;
};

}  // namespace irlpt
