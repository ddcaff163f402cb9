// SPDX-License-Identifier: GPL-3.0-or-later
// The GPIO module (libirlpt-gpio.so, loaded with --gpio): the outputs on
// libgpiod's lines, handed to the program in the context (module.h) before
// the engine is made.
#include "gpio_register.h"
#include "module.h"

IRLPT_MODULE_ENTRY {
  context.outputs =
      std::make_unique<irlpt::GpioRegister>(context.options.gpioChip, context.options.gpioOffsets);
  return nullptr;
}
