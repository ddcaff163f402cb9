// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_collector.h"

namespace irlpt {

void TextCollector::append(const Code& bytes) {
  // One byte past the limit marks a text longer than any code it can match.
  if (text_.size() > kLimit) return;
  text_.append(bytes, 0, kLimit + 1 - text_.size());
}

}  // namespace irlpt
