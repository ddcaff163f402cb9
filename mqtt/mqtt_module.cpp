// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT module's entry (mqtt_link.h): the bridge behind the plain link.
#include <type_traits>

#include "mqtt_bridge.h"
#include "mqtt_link.h"
#include "qt_translate.h"
#include "secret_file.h"

namespace {

using namespace irlpt::mqtt;

class BridgeLink : public Link {
 public:
  BridgeLink(MqttClient::Config client, MqttBridge::Config config, LinkHooks hooks)
      : hooks_(std::move(hooks)), bridge_(std::move(client), std::move(config)) {
    QObject::connect(&bridge_, &MqttBridge::message, &bridge_,
                     [this](const QString& text) { hooks_.message(text); });
    QObject::connect(&bridge_, &MqttBridge::lineRequested, &bridge_,
                     [this](int k, bool on) { hooks_.lineRequested(k, on); });
    QObject::connect(&bridge_, &MqttBridge::learnRequested, &bridge_,
                     [this](int k) { hooks_.learnRequested(k); });
    QObject::connect(&bridge_, &MqttBridge::learnCancelRequested, &bridge_,
                     [this](int k) { hooks_.learnCancelRequested(k); });
  }
  void start() override { bridge_.start(); }
  void setLineState(int k, bool on) override { bridge_.setLineState(k, on); }
  void publishLearned(int k, const QByteArray& code, bool stored) override {
    bridge_.publishLearned(k, code, stored);
  }
  void publishNotLearned(int k, const QString& reason, const QString& text) override {
    bridge_.publishNotLearned(k, reason, text);
  }
  void publishReceived(const QByteArray& code, const QList<int>& lines) override {
    bridge_.publishReceived(code, lines);
  }
  void setKnownCodes(const QList<QByteArray>& codes) override { bridge_.setCodes(codes); }
  bool connected() const override { return bridge_.client().isConnected(); }
  int retryDelayMs() const override { return bridge_.client().retryDelayMs(); }

 private:
  LinkHooks hooks_;  // first in, last out: the bridge may still speak as it goes
  MqttBridge bridge_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Link* irlpt_make_mqtt_link(LinkSettings& settings,
                                                                             LinkHooks hooks) {
  // This module's own copy of Translated() answers in the program's language.
  irlpt::TranslateThroughApplication();
  MqttClient::Config client;
  client.broker = settings.broker;
  client.caFile = settings.caFile;
  client.user = settings.user;
  client.password = settings.password;
  irlpt::Wipe(settings.password);
  client.clientId = settings.clientId;
  client.willTopic = settings.topics.status().toStdString();
  MqttBridge::Config config;
  config.topics = settings.topics;
  config.device = settings.device;
  config.staleDiscovery = settings.staleDiscovery;
  auto* link = new BridgeLink(std::move(client), std::move(config), std::move(hooks));
  irlpt::Wipe(client.password);
  return link;
}

static_assert(std::is_same_v<decltype(&irlpt_make_mqtt_link), MakeLink>);
