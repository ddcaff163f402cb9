// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the GPIO module (libirlpt-gpio.so, loaded with --gpio) offers the
// program: one C entry that makes the register. A plain function of plain
// types, so that the program needs nothing of libgpiod to call it.

#include <string>
#include <vector>

#include "port_io.h"

namespace irlpt::gpio_module {

inline constexpr char kFile[] = "libirlpt-gpio.so";
inline constexpr char kEntry[] = "irlpt_make_gpio_register";
// Owned by the caller; the module stays loaded for the rest of the run.
using MakeRegister = DataRegister* (*)(const std::string& chip,
                                       const std::vector<unsigned>& offsets);

}  // namespace irlpt::gpio_module
