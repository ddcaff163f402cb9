// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// This process's resident memory in KiB, to see that a flood leaves no
// growing buffer behind.

#include <fstream>
#include <string>

namespace irlpt::test {

inline long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  long v = 0;
  while (in >> key)
    if (key == "VmRSS:" && in >> v) return v;
  return 0;
}

}  // namespace irlpt::test
