// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the web module (libirlpt-http.so, loaded with --http; its entry in
// web_module.cpp) gives its server beside the engine: what the engine does
// not know (which devices the command line named), made from the module's
// context (app/module.h). The devices' health is the engine's
// (Engine::health), which the web face follows and reports its listener to.

#include <QString>

#include "http_options.h"

namespace irlpt::http {

struct WebSettings {
  HttpOptions listen;      // its token is wiped by the module once the server has it
  QString receiverDevice;  // the serial port or lircd's socket
  bool lircd = false;      // the receiver is fed by lircd (--lirc): its connection is shown
  QString outputsDevice;
  QString outputsTitle;  // the kind of device and its name, for the page's header
  QString brokerUrl;     // with --mqtt; its connection is the engine's (Engine::health)
};

}  // namespace irlpt::http
