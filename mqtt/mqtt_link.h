// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program and the MQTT module (libirlpt-mqtt.so, loaded with
// --mqtt) say to each other: the settings, callbacks for what the broker
// asks, and a plain interface for what the program tells. No QObject and no
// signal crosses, so the two binaries share no meta-object, and the program
// needs neither Qt Network nor libmosquitto to call it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "mqtt_options.h"
#include "mqtt_topics.h"

namespace irlpt::mqtt {

struct LinkSettings {
  BrokerUrl broker;
  std::string caFile;
  std::string user;
  std::string password;  // wiped by the module once the client has it
  std::string clientId;
  Topics topics;
  DiscoveryDevice device;
  QString staleDiscovery;  // see MqttBridge::Config
};

// Called on the event loop, as the broker's messages come.
struct LinkHooks {
  std::function<void(const QString& text)> message;
  std::function<void(int k, bool on)> lineRequested;
  std::function<void(int k)> learnRequested;
  std::function<void(int k)> learnCancelRequested;  // CANCEL on D<k>/learn
};

class Link {
 public:
  virtual ~Link() = default;
  virtual void start() = 0;
  virtual void setLineState(int k, bool on) = 0;
  virtual void publishLearned(int k, const QByteArray& code, bool stored) = 0;
  virtual void publishNotLearned(int k, const QString& reason, const QString& text) = 0;
  // What the matcher compared, and the lines it matched.
  virtual void publishReceived(const QByteArray& code, const QList<int>& lines) = 0;
  // The remote's keys to announce (learned and kanali.ini codes).
  virtual void setKnownCodes(const QList<QByteArray>& codes) = 0;
  // For a face that shows the connection: up now, and the wait before the
  // next attempt.
  virtual bool connected() const = 0;
  virtual int retryDelayMs() const = 0;
};

inline constexpr char kModuleFile[] = "libirlpt-mqtt.so";
inline constexpr char kModuleEntry[] = "irlpt_make_mqtt_link";
// Owned by the caller; the module stays loaded for the rest of the run.
using MakeLink = Link* (*)(LinkSettings& settings, LinkHooks hooks);

}  // namespace irlpt::mqtt
