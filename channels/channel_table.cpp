// SPDX-License-Identifier: GPL-3.0-or-later
#include "channel_table.h"

namespace irlpt {

void ChannelTable::Reset(int k) {
  codes[k] = kPlaceholderCode;
  outputOn[k] = false;
  captured[k] = false;
}

}  // namespace irlpt
