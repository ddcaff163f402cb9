// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The devices' state for the page's status panel, /api/status and the
// event stream's status events: the engine's health (Engine::health) in the
// user's words, with the devices the command line named. Nothing here looks
// at a device or asks another face: the web face shows this again whenever
// the health's `changed` says so.

#include "page.h"
#include "web_link.h"

namespace irlpt {
class Engine;
}

namespace irlpt::http {

// The names of the devices in use, from the web face's settings.
struct DeviceNames {
  QString receiver, outputs, broker;
  bool lircd = false;  // the receiver is lircd's (--lirc): its connection is a device of its own
};

Devices DeviceStatus(Engine& engine, const DeviceNames& names);

}  // namespace irlpt::http
