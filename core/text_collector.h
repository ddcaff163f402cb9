// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The collector of received characters between two timer ticks (the main
// window's hidden text box shows this text).

#include <cstddef>

#include "channel_table.h"

namespace irlpt {

// It keeps at most kLimit + 1 bytes, and a text of that length
// matches no code. Once a text is longer than a code, nothing appended can
// make it equal that code, so for every code of up to kLimit bytes dropping
// the excess changes no result, while memory stays bounded when a broken
// receiver floods the port. Longer codes are never recognised; at 2400 baud
// only 72 characters fit in one 300 ms period anyway.
class TextCollector {
 public:
  static constexpr std::size_t kLimit = 4096;
  const Code& text() const { return text_; }
  void append(const Code& bytes);
  void clear() { text_.clear(); }

 private:
  Code text_;
};

}  // namespace irlpt
