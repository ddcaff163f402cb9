// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program and the web module (libirlpt-http.so, loaded with --http)
// say to each other. The module is built against the engine's headers and
// calls the engine of the executable that loads it: Lines::request,
// Lines::changed, the Learner, Reception, MessageLog (the executables export
// the program's symbols for it: app/exports.list), so it holds no copy of the
// engine. What the engine does not know (which devices the command line
// named, the broker's connection) comes in WebSettings.

#include <QString>
#include <functional>

#include "http_options.h"

namespace irlpt {
class Engine;
}

namespace irlpt::http {

struct WebSettings {
  HttpOptions listen;      // its token is wiped by the module once the server has it
  QString receiverDevice;  // the serial port or lircd's socket
  QString outputsDevice;
  QString outputsTitle;                   // the kind of device and its name, for the page's header
  QString brokerUrl;                      // empty without --mqtt
  std::function<bool()> brokerConnected;  // empty without --mqtt
};

// The face as the program holds it: deleting it ends the server. What it
// shows of the devices' health it reads from the engine (Engine::health).
class WebFace {
 public:
  virtual ~WebFace() = default;
};

inline constexpr char kModuleFile[] = "libirlpt-http.so";
inline constexpr char kModuleEntry[] = "irlpt_make_web_face";
// Owned by the caller; a listen that fails is said in the engine's log and
// the face stays (without a socket; one whose cause may heal, tried again
// until it works). The module stays loaded to the end.
using MakeWebFace = WebFace* (*)(Engine& engine, WebSettings& settings);

}  // namespace irlpt::http
