#include "output_register.h"

#include "gpio_register.h"
#include "ieee1284_register.h"
#include "relay_board_register.h"

namespace irlpt {

std::unique_ptr<DataRegister> MakeRegister(const Options& options) {
  if (!options.relayBoard.empty())
    return std::make_unique<RelayBoardRegister>(QString::fromStdString(options.relayBoard),
                                                options.relays);
  if (!options.gpioChip.empty())
    return std::make_unique<GpioRegister>(options.gpioChip, options.gpioOffsets);
  if (options.parallel == "sim") return std::make_unique<SimulatedRegister>();
  return std::make_unique<Ieee1284Register>(options.parallel);
}

}  // namespace irlpt
