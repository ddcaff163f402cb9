// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program asks of the MQTT module's face (the entry of
// libirlpt-mqtt.so returns one, app/module.h): the broker's connection, for
// a face that shows it. Everything else the face does on the engine itself.

#include "module.h"

namespace irlpt::mqtt {

class Link : public Module {
 public:
  // Up now, and the wait before the next attempt.
  virtual bool connected() const = 0;
  virtual int retryDelayMs() const = 0;
};

}  // namespace irlpt::mqtt
