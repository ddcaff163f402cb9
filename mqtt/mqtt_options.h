// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MQTT options of the command line and their checks: the broker's URL,
// the topic prefixes, and the password, which is read from a file or the
// environment (never from the command line).

#include <optional>
#include <string>
#include <string_view>

namespace irlpt::mqtt {

struct BrokerUrl {
  std::string host;  // a name, an IPv4 address or an IPv6 address without brackets
  int port = 1883;
  bool tls = false;
};

struct MqttOptions {
  std::string url;                          // --mqtt URL; empty: no MQTT at all
  BrokerUrl broker;                         // parsed from url
  std::string caFile;                       // --mqtt-ca FILE; empty: the system's CAs
  std::string user;                         // --mqtt-user NAME
  std::string passwordFile;                 // --mqtt-password-file FILE
  std::string topic;                        // --mqtt-topic PREFIX; empty: irlpt/<host name>
  std::string discovery = "homeassistant";  // --mqtt-discovery PREFIX|none
  std::string name;                         // --mqtt-name NAME; empty: the host name
  std::string password;                     // filled by CompleteMqttOptions, wiped once handed on

  bool enabled() const { return !url.empty(); }
  bool discoveryOn() const { return discovery != "none"; }
};

// Each returns the error as one Croatian line naming `option`, empty if fine.
std::string ParseBrokerUrl(std::string_view url, BrokerUrl* out);
std::string CheckTopicPrefix(std::string_view prefix, std::string_view option);
// The device's name in Home Assistant: UTF-8 text, no control characters.
std::string CheckDeviceName(std::string_view name);

// "irlpt/<host name>".
std::string DefaultTopicPrefix();

// After the whole command line is read (and nothing to do without --mqtt): the
// CA file, the default prefix, and the password (first line of the file, or
// IRLPT_MQTT_PASSWORD, which is then wiped from the environment). With a
// password the process makes no core dumps. Empty on success.
std::string CompleteMqttOptions(MqttOptions& options);

// What a D<k>/set payload asks for; anything else is not a command.
enum class Command { On, Off, Toggle };
inline constexpr std::size_t kMaxPayload = 64;
std::optional<Command> ParseCommand(std::string_view payload);
// The D<k>/learn payload that ends the learn waiting for line k (any other
// starts one).
inline constexpr char kCancelPayload[] = "CANCEL";

}  // namespace irlpt::mqtt
