// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_register.h"

#include "hid_relay_register.h"
#include "ieee1284_register.h"
#include "module_loader.h"
#include "relay_board_register.h"
#include "translated.h"

namespace irlpt {
namespace {

// --gpio without its module (a broken install): the lines stay where they
// are and the indicators show them, as with a chip that cannot be opened.
class MissingModuleRegister : public DataRegister {
 public:
  explicit MissingModuleRegister(std::string error) : error_(std::move(error)) {}
  bool Open(std::int16_t, std::string* message) override {
    *message = text();
    return false;
  }
  bool Write(std::uint8_t, std::string* message) override {
    *message = text();
    return false;
  }

 private:
  // Built at each call, not in the constructor: Program sets the advice only after MakeRegister
  // has returned the register.
  std::string text() const {
    return Filled(Translated("OutputRegister",
                             "GPIO linije (--gpio) ne rade: %1 Program radi dalje bez GPIO "
                             "linija: %2."),
                  {error_, advice().linesShownBy()});
  }
  std::string error_;
};

std::unique_ptr<DataRegister> MakeGpioRegister(Options& options) {
  std::string error;
  const ModuleEntry entry = LoadModule(kGpioModuleFile, &error);
  if (!entry) return std::make_unique<MissingModuleRegister>(error);
  ModuleContext context(options);
  delete entry(context);  // (it keeps nothing running: the register is all)
  // (a module of another kind under its name: no register came)
  if (!context.outputs)
    return std::make_unique<MissingModuleRegister>(
        Filled(Translated("ModuleLoader", "%1 nema ulaz %2"), {kGpioModuleFile, kModuleEntry}));
  return std::move(context.outputs);
}

}  // namespace

std::unique_ptr<DataRegister> MakeRegister(Options& options) {
  if (options.hidRelayBoard) return std::make_unique<HidRelayRegister>(options.hidSerial);
  if (!options.relayBoard.empty())
    return std::make_unique<RelayBoardRegister>(QString::fromStdString(options.relayBoard),
                                                options.relays);
  if (!options.gpioChip.empty()) return MakeGpioRegister(options);
  if (options.parallel == "sim") return std::make_unique<SimulatedRegister>();
  return std::make_unique<Ieee1284Register>(options.parallel);
}

}  // namespace irlpt
