// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The devices' state for the page's status panel: the receiver, the outputs
// and the broker, and a signal when it changed. It follows the engine's
// signals (a capture session taking or giving back the receiver, the
// outputs' health in Engine::health, failed and working again, every message
// of the log); what has no
// signal, the broker's connection and lircd coming back, is looked at once a
// second, and only when that device is in use.

#include <QObject>
#include <QTimer>

#include "page.h"
#include "web_link.h"

namespace irlpt {
class Engine;
}

namespace irlpt::http {

class DeviceWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int kLookMs = 1000;

  DeviceWatch(Engine& engine, const WebSettings& settings, QObject* parent = nullptr);

  Devices status() const;
  // Takes the present state as the one changes are told against (and tells
  // a change): a stream that starts from the present state must hear a
  // change back to what the watch saw last.
  void look();

 signals:
  void changed();

 private:

  Engine& engine_;
  QString receiverDevice_, outputsDevice_, brokerUrl_;
  std::function<bool()> brokerConnected_;
  Devices last_;
  QTimer poll_;
};

}  // namespace irlpt::http
