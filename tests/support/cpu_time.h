// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CPU time this process has used so far, to tell an idle loop from a spinning one.

#include <sys/resource.h>

namespace irlpt::test {

inline double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
         (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

}  // namespace irlpt::test
