// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GPIO lines as the data register: bit k drives line offsets[k] of a GPIO
// chip, through libgpiod. The lines are requested as outputs, all low, under
// the consumer name "irlpt" and held until exit. With fewer than eight
// offsets the higher bits drive nothing.
//
// The part that touches the chip is `GpioLines`, so the mapping of bits to
// lines does not depend on having a chip; `LibgpiodLines` is the real one.

#include <memory>
#include <string>
#include <vector>

#include "port_io.h"

namespace irlpt {

class GpioLines {
 public:
  virtual ~GpioLines() = default;
  // Requests `offsets` of `chip` (a name such as gpiochip0, or a path) as
  // outputs, low; false with a message if not.
  virtual bool Request(const std::string& chip, const std::vector<unsigned>& offsets,
                       std::string* message) = 0;
  // values[i] for offsets[i] of the request.
  virtual bool Set(const std::vector<int>& values, std::string* message) = 0;
};

// libgpiod's C++ binding (v1.6). Every failure becomes a message; nothing
// throws out of it.
class LibgpiodLines : public GpioLines {
 public:
  LibgpiodLines();
  ~LibgpiodLines() override;
  bool Request(const std::string& chip, const std::vector<unsigned>& offsets,
               std::string* message) override;
  bool Set(const std::vector<int>& values, std::string* message) override;

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};

class GpioRegister : public DataRegister {
 public:
  // `offsets`: 1 to 8 distinct line offsets, for bits 0, 1, ...
  GpioRegister(std::string chip, std::vector<unsigned> offsets,
               std::unique_ptr<GpioLines> lines = std::make_unique<LibgpiodLines>());

  bool Open(std::int16_t address, std::string* message) override;
  bool Write(std::uint8_t data, std::string* message) override;
  std::string Notice() const override;

 private:
  std::string chip_;
  std::vector<unsigned> offsets_;
  std::unique_ptr<GpioLines> lines_;
};

}  // namespace irlpt
