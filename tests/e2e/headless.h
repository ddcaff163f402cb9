// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two ways to run without windows, for tests that run both: irlpt
// --no-window, and irlptd (which takes --no-window as well, so a unit written
// for either starts both).

#include <QFileInfo>
#include <QStringList>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>

namespace irlpt::e2e {

struct Headless {
  const char* name;
  const char* binary;
  QStringList options;
};
inline const Headless kHeadless[] = {
    {"irlpt_no_window", IRLPT_BINARY, {QStringLiteral("--no-window")}},
    {"irlptd", IRLPTD_BINARY, {}},
};

inline void PrintTo(const Headless& h, std::ostream* os) { *os << h.name; }

// The name the run's messages start with ("irlptd: …").
inline QString ProgramName(const Headless& h) {
  return QFileInfo(QString::fromUtf8(h.binary)).fileName();
}

// A test's name for a run and a signal: "irlptd_SIGTERM".
template <class Info>
std::string RunAndSignalName(const Info& info) {
  return std::string(std::get<0>(info.param).name) + "_SIG" + sigabbrev_np(std::get<1>(info.param));
}

}  // namespace irlpt::e2e
