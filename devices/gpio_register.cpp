// SPDX-License-Identifier: GPL-3.0-or-later
#include "gpio_register.h"

#include <cerrno>
#include <gpiod.hpp>
#include <stdexcept>
#include <system_error>

#include "device_access.h"
#include "translated.h"

namespace irlpt {
namespace {

bool IsPath(const std::string& chip) { return !chip.empty() && chip.front() == '/'; }

// The device file behind a chip name (gpiochip0, or a bare number).
std::string DevicePath(const std::string& chip) {
  if (IsPath(chip)) return chip;
  if (chip.find_first_not_of("0123456789") == std::string::npos) return "/dev/gpiochip" + chip;
  return "/dev/" + chip;
}

std::string ChipOpenFailureText(const std::string& chip, int error) {
  const std::string path = DevicePath(chip);
  switch (error) {
    case ENOENT:
      return Filled(Translated("Gpio",
                               "GPIO čip %1 nije pronađen. Čipove ovog računala pokazuju ls "
                               "/dev/gpiochip* i gpiodetect (paket gpiod); navedite pravi u --gpio "
                               "(npr. --gpio gpiochip0:17,27,22)."),
                    {chip});
    case EACCES:
    case EPERM:
      return Filled(Translated("Gpio", "Nemate dozvolu za GPIO čip %1. "), {path}) +
             PermissionRemedy(path, "SUBSYSTEM==\"gpio\"", "gpio");
    case ENOTTY:
    case ENODEV:
    case ENXIO:   // a device node without its driver
    case EISDIR:  // a folder, say /dev instead of /dev/gpiochip0
    case EINVAL:
      return Filled(Translated("Gpio",
                               "%1 nije GPIO čip. Navedite čip u --gpio imenom ili putanjom (npr. "
                               "gpiochip0 ili /dev/gpiochip0)."),
                    {path});
    default:
      return Filled(Translated("Gpio", "GPIO čip %1 ne može se otvoriti (kod pogreške %2)."),
                    {chip, std::to_string(error)});
  }
}

std::string OffsetList(const std::vector<unsigned>& offsets) {
  std::string s;
  for (unsigned o : offsets) s += (s.empty() ? "" : ", ") + std::to_string(o);
  return s;
}

}  // namespace

struct LibgpiodLines::Held {
  std::string name;
  gpiod::chip chip;
  gpiod::line_bulk lines;
};

LibgpiodLines::LibgpiodLines() : held_(std::make_unique<Held>()) {}
LibgpiodLines::~LibgpiodLines() = default;

bool LibgpiodLines::Request(const std::string& chip, const std::vector<unsigned>& offsets,
                            std::string* message) {
  held_->name = chip;
  try {
    held_->chip.open(chip, IsPath(chip) ? gpiod::chip::OPEN_BY_PATH : gpiod::chip::OPEN_LOOKUP);
  } catch (const std::system_error& e) {
    *message = ChipOpenFailureText(chip, e.code().value());
    return false;
  } catch (const std::exception&) {
    *message = ChipOpenFailureText(chip, 0);
    return false;
  }

  try {
    const unsigned count = held_->chip.num_lines();
    for (unsigned o : offsets)
      if (o >= count) {
        *message = Filled(Translated("Gpio",
                                     "GPIO čip %1 nema liniju %2: ima %3 linija (0-%4). Ispravite "
                                     "brojeve linija u --gpio."),
                          {chip, std::to_string(o), std::to_string(count),
                           std::to_string(count ? count - 1 : 0)});
        return false;
      }
    held_->lines = held_->chip.get_lines(offsets);
    held_->lines.request({"irlpt", gpiod::line_request::DIRECTION_OUTPUT, 0},
                         std::vector<int>(offsets.size(), 0));
    return true;
  } catch (const std::system_error& e) {
    if (e.code().value() == EBUSY) {
      // Name the line that is taken and who holds it.
      try {
        for (unsigned o : offsets) {
          gpiod::line line = held_->chip.get_line(o);
          if (!line.is_used()) continue;
          const std::string consumer = line.consumer();
          *message = Filled(
              consumer.empty()
                  ? Translated("Gpio",
                               "GPIO linija %1 čipa %2 je zauzeta: drži je upravljački program "
                               "jezgre ili drugi program. Oslobodite je ili izaberite drugu liniju "
                               "u --gpio, pa ponovno pokrenite program.")
                  : Translated("Gpio",
                               "GPIO linija %1 čipa %2 je zauzeta: drži je \"%3\". Oslobodite je "
                               "ili izaberite drugu liniju u --gpio, pa ponovno pokrenite "
                               "program."),
              {std::to_string(o), chip, consumer});
          return false;
        }
      } catch (const std::exception&) {
      }
      *message = Filled(Translated("Gpio",
                                   "GPIO linije %1 čipa %2 su zauzete: drži ih drugi program ili "
                                   "upravljački program jezgre."),
                        {OffsetList(offsets), chip});
      return false;
    }
    if (e.code().value() == EACCES || e.code().value() == EPERM) {
      *message = ChipOpenFailureText(chip, e.code().value());
      return false;
    }
    *message = Filled(Translated("Gpio",
                                 "GPIO linije %1 čipa %2 ne mogu se zauzeti kao izlazi (kod "
                                 "pogreške %3)."),
                      {OffsetList(offsets), chip, std::to_string(e.code().value())});
    return false;
  } catch (const std::exception&) {
    *message = Filled(Translated("Gpio", "GPIO linije %1 čipa %2 ne mogu se zauzeti kao izlazi."),
                      {OffsetList(offsets), chip});
    return false;
  }
}

bool LibgpiodLines::Set(const std::vector<int>& values, std::string* message) {
  try {
    held_->lines.set_values(values);
    return true;
  } catch (const std::system_error& e) {
    *message =
        Filled(Translated("Gpio", "GPIO linije čipa %1 ne mogu se postaviti (kod pogreške %2)."),
               {held_->name, std::to_string(e.code().value())});
  } catch (const std::exception&) {
    *message =
        Filled(Translated("Gpio", "GPIO linije čipa %1 ne mogu se postaviti."), {held_->name});
  }
  return false;
}

GpioRegister::GpioRegister(std::string chip, std::vector<unsigned> offsets,
                           std::unique_ptr<GpioLines> lines)
    : chip_(std::move(chip)), offsets_(std::move(offsets)), lines_(std::move(lines)) {
  if (offsets_.size() > 8) offsets_.resize(8);
}

// The lines' messages say what failed; what the program does meanwhile
// depends on its face (circles on a screen, or none).
bool GpioRegister::Open(std::int16_t, std::string* message) {
  if (lines_->Request(chip_, offsets_, message)) return true;
  *message += Filled(Translated("Gpio", " Program radi dalje bez GPIO linija: %1."),
                     {advice().linesShownBy()});
  return false;
}

bool GpioRegister::Write(std::uint8_t data, std::string* message) {
  std::vector<int> values(offsets_.size());
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = (data >> k) & 1;
  if (lines_->Set(values, message)) return true;
  *message += advice().linesStill();
  return false;
}

std::string GpioRegister::Notice() const {
  const int n = static_cast<int>(offsets_.size());
  if (n >= 8) return {};
  if (n == 1)
    return Filled(Translated("Gpio",
                             "GPIO čip %1: D0 upravlja linijom %2, a D1-D7 ne upravljaju ničim "
                             "%3."),
                  {chip_, OffsetList(offsets_), advice().linesShownOnly()});
  if (n == 7)
    return Filled(Translated("Gpio",
                             "GPIO čip %1: D0-D6 upravljaju linijama %2, a D7 ne upravlja ničim "
                             "%3."),
                  {chip_, OffsetList(offsets_), advice().linesShownOnly()});
  return Filled(Translated("Gpio",
                           "GPIO čip %1: D0-D%2 upravljaju linijama %3, a D%4-D7 ne upravljaju "
                           "ničim %5."),
                {chip_, std::to_string(n - 1), OffsetList(offsets_), std::to_string(n),
                 advice().linesShownOnly()});
}

}  // namespace irlpt
