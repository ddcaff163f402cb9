// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every test, and every program a test starts, sees the program's own
// Croatian texts whatever the locale ctest runs in: no language variable is
// left but LANG=C.UTF-8. A test of another language sets it for the program
// it starts.

#include <cstdlib>

namespace irlpt::test {

inline void SpeakTheProgramsOwnLanguage() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "IRLPT_LANGUAGE"}) ::unsetenv(name);
  ::setenv("LANG", "C.UTF-8", 1);
}

}  // namespace irlpt::test
