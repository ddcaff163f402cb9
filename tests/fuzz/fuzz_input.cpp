// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace irlpt::fuzz {

void Fail(const std::string& what) {
  std::fprintf(stderr, "property violated: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace irlpt::fuzz
