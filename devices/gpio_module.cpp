// SPDX-License-Identifier: GPL-3.0-or-later
// The GPIO module's entry (gpio_module.h).
#include "gpio_module.h"

#include <type_traits>

#include "gpio_register.h"
#include "qt_translate.h"

extern "C" __attribute__((visibility("default"))) irlpt::DataRegister* irlpt_make_gpio_register(
    const std::string& chip, const std::vector<unsigned>& offsets) {
  // This module's own copy of Translated() answers in the program's language.
  irlpt::TranslateThroughApplication();
  return new irlpt::GpioRegister(chip, offsets);
}

// The entry keeps the type the program calls it by.
static_assert(
    std::is_same_v<decltype(&irlpt_make_gpio_register), irlpt::gpio_module::MakeRegister>);
