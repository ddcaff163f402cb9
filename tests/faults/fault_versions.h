// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables the store loop writes: version n differs from n-1 in every
// learned code and in the file's length, and leaves one channel (n % 8) at
// the placeholder, so that a file torn between two versions cannot pass for
// either.
#include <string>

#include "channel_table.h"

namespace irlpt::test {

inline std::array<Code, kChannels> StoreVersion(long n) {
  std::array<Code, kChannels> t;
  for (int k = 0; k < kChannels; ++k)
    t[k] = k == n % kChannels
               ? std::string(kPlaceholderCode)
               : "v" + std::to_string(n) + "k" + std::to_string(k) + "-" +
                     std::string(static_cast<std::size_t>((n * 7 + k * 13) % 61), 'x');
  return t;
}

}  // namespace irlpt::test
