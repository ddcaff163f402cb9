// SPDX-License-Identifier: GPL-3.0-or-later
#include "module1.h"

namespace irlpt {

void Module1::Reset(int k) {
  codes[k] = kPlaceholderCode;
  outputOn[k] = 0;
  captured[k] = 0;
}

}  // namespace irlpt
