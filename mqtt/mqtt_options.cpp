// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqtt_options.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <QByteArray>
#include <QString>

#include "option_number.h"
#include "secret_file.h"
#include "translated.h"

namespace irlpt::mqtt {
namespace {

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

// `why` is a text of the catalogue (IRLPT_NOOP in "MqttOptions").
std::string BadUrl(const char* why) {
  return Filled(Translated("MqttOptions",
                           "opcija --mqtt: %1 (očekuje se mqtt://POSLUŽITELJ[:PORT] ili "
                           "mqtts://POSLUŽITELJ[:PORT])"),
                {Translated("MqttOptions", why)});
}

}  // namespace

std::string ParseBrokerUrl(std::string_view url, BrokerUrl* out) {
  BrokerUrl b;
  std::string_view rest;
  if (url.starts_with("mqtt://")) {
    rest = url.substr(7);
  } else if (url.starts_with("mqtts://")) {
    rest = url.substr(8);
    b.tls = true;
    b.port = 8883;
  } else {
    return BadUrl(IRLPT_NOOP("MqttOptions", "nepoznata shema adrese"));
  }
  if (rest.ends_with('/')) rest.remove_suffix(1);
  if (rest.find('@') != std::string_view::npos)
    return Translated("MqttOptions",
                      "opcija --mqtt: korisnik i lozinka ne pišu se u adresu; koristite "
                      "--mqtt-user i --mqtt-password-file");
  if (rest.find_first_of("/?#") != std::string_view::npos)
    return BadUrl(IRLPT_NOOP("MqttOptions", "adresa ne smije imati putanju"));
  std::string_view host = rest, port;
  if (rest.starts_with('[')) {  // [IPv6]:port
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos)
      return BadUrl(IRLPT_NOOP("MqttOptions", "nezatvorena zagrada u adresi"));
    host = rest.substr(1, close - 1);
    std::string_view after = rest.substr(close + 1);
    if (!after.empty() && !after.starts_with(':'))
      return BadUrl(IRLPT_NOOP("MqttOptions", "neispravna adresa"));
    if (!after.empty()) port = after.substr(1);
    if (host.empty() ||
        host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos)
      return BadUrl(IRLPT_NOOP("MqttOptions", "neispravna IPv6 adresa"));
    if (!after.empty() && port.empty())
      return BadUrl(IRLPT_NOOP("MqttOptions", "nedostaje broj porta"));
  } else {
    const std::size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
      host = rest.substr(0, colon);
      port = rest.substr(colon + 1);
      if (port.empty()) return BadUrl(IRLPT_NOOP("MqttOptions", "nedostaje broj porta"));
    }
    if (host.empty()) return BadUrl(IRLPT_NOOP("MqttOptions", "nedostaje poslužitelj"));
    for (char c : host)
      if (!IsHostChar(c)) return BadUrl(IRLPT_NOOP("MqttOptions", "neispravno ime poslužitelja"));
    if (host.starts_with('.') || host.starts_with('-'))
      return BadUrl(IRLPT_NOOP("MqttOptions", "neispravno ime poslužitelja"));
  }
  if (!port.empty()) {
    if (std::string err = CheckNumber(
            port, {"--mqtt", IRLPT_NOOP("CommandLine", "broj porta"), 1, 65535}, b.port);
        !err.empty())
      return err;
  }
  b.host = std::string(host);
  *out = b;
  return {};
}

std::string CheckTopicPrefix(std::string_view prefix, std::string_view option) {
  const std::string opt(option);
  const auto o = [&](const char* what) {
    return Filled(Translated("MqttOptions", "opcija %1: %2"),
                  {opt, Translated("MqttOptions", what)});
  };
  if (prefix.empty()) return o(IRLPT_NOOP("MqttOptions", "prefiks tema ne smije biti prazan"));
  if (prefix.size() > 200)
    return o(IRLPT_NOOP("MqttOptions", "prefiks tema je dulji od 200 znakova"));
  if (prefix.find_first_of("+#") != std::string_view::npos)
    return o(IRLPT_NOOP("MqttOptions", "prefiks tema ne smije sadržavati + ni #"));
  if (prefix.starts_with('/') || prefix.ends_with('/') ||
      prefix.find("//") != std::string_view::npos)
    return o(
        IRLPT_NOOP("MqttOptions",
                   "prefiks tema ne smije imati praznu razinu (/ na početku, na kraju ili //)"));
  if (prefix.starts_with('$'))
    return o(IRLPT_NOOP("MqttOptions", "prefiks tema ne smije počinjati znakom $"));
  for (unsigned char c : prefix)
    if (c < 0x20 || c == 0x7f)
      return o(IRLPT_NOOP("MqttOptions", "prefiks tema ne smije sadržavati kontrolne znakove"));
  // A topic is UTF-8 (the broker drops a client that sends another); Qt
  // would otherwise put U+FFFD for each bad byte, a topic nobody expects.
  const QByteArray bytes(prefix.data(), static_cast<qsizetype>(prefix.size()));
  const QString text = QString::fromUtf8(bytes);
  if (text.toUtf8() != bytes)
    return o(
        IRLPT_NOOP("MqttOptions",
                   "prefiks tema mora biti tekst u UTF-8 (je li kodna stranica terminala UTF-8?)"));
  for (QChar c : text)
    if (c.unicode() >= 0x80 && c.unicode() < 0xa0)
      return o(IRLPT_NOOP("MqttOptions", "prefiks tema ne smije sadržavati kontrolne znakove"));
  return {};
}

std::string CheckDeviceName(std::string_view name) {
  const auto o = [](const char* what) {
    return Filled(Translated("MqttOptions", "opcija --mqtt-name: %1"),
                  {Translated("MqttOptions", what)});
  };
  if (name.empty()) return o(IRLPT_NOOP("MqttOptions", "ime ne smije biti prazno"));
  if (name.size() > 100) return o(IRLPT_NOOP("MqttOptions", "ime je dulje od 100 znakova"));
  const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
  const QString text = QString::fromUtf8(bytes);
  if (text.toUtf8() != bytes) return o(IRLPT_NOOP("MqttOptions", "ime mora biti tekst u UTF-8"));
  for (QChar c : text)
    if (c.category() == QChar::Other_Control)
      return o(IRLPT_NOOP("MqttOptions", "ime ne smije sadržavati kontrolne znakove"));
  return {};
}

std::string DefaultTopicPrefix() {
  char name[256] = {};
  std::string host;
  if (::gethostname(name, sizeof name - 1) == 0) host = name;
  // a host name may hold none of the topic's special characters
  std::string clean;
  for (char c : host) clean += (IsHostChar(c) ? c : '_');
  return "irlpt/" + (clean.empty() ? std::string("localhost") : clean);
}

std::string CompleteMqttOptions(MqttOptions& o) {
  // (Whether an --mqtt-... option came without --mqtt is the command line's
  // check: it knows which were given.)
  if (!o.enabled()) return {};
  if (!o.caFile.empty() && !o.broker.tls)
    return Translated("MqttOptions", "opcija --mqtt-ca vrijedi samo uz adresu mqtts://");
  if (!o.caFile.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.caFile, ec))
      return Filled(std::filesystem::exists(o.caFile, ec)
                        ? Translated("MqttOptions",
                                     "opcija --mqtt-ca: %1 nije datoteka (očekuje se datoteka s "
                                     "CA certifikatom u obliku PEM)")
                        : Translated("MqttOptions",
                                     "opcija --mqtt-ca: %1 ne postoji (očekuje se datoteka s CA "
                                     "certifikatom u obliku PEM)"),
                    {o.caFile});
    std::ifstream in(o.caFile);
    if (!in)
      return Filled(Translated("MqttOptions", "opcija --mqtt-ca: datoteka %1 ne može se pročitati"),
                    {o.caFile});
    // A PEM certificate; anything else would show later as every broker's
    // certificate failing its check. (A CA file is small: the first 1 MiB.)
    std::string head(1 << 20, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
      return Filled(Translated("MqttOptions",
                               "opcija --mqtt-ca: u datoteci %1 nema certifikata u obliku PEM "
                               "(-----BEGIN CERTIFICATE-----)"),
                    {o.caFile});
  }
  if (!o.passwordFile.empty() && o.user.empty())
    return Translated("MqttOptions", "opcija --mqtt-password-file vrijedi samo uz --mqtt-user");
  if (o.topic.empty()) o.topic = DefaultTopicPrefix();

  // The environment's copy goes first, whether it is used or not: children
  // and /proc/PID/environ must not see it.
  std::string fromEnv;
  if (char* env = std::getenv("IRLPT_MQTT_PASSWORD")) {
    fromEnv = env;
    ::explicit_bzero(env, std::strlen(env));
    ::unsetenv("IRLPT_MQTT_PASSWORD");
  }
  if (!o.passwordFile.empty()) {
    constexpr SecretWords kPassword{IRLPT_NOOP("SecretFile", "lozinka"),
                                    IRLPT_NOOP("SecretFile", "lozinku"),
                                    IRLPT_NOOP("SecretFile", "lozinkom")};
    if (std::string err = ReadSecretFile(o.passwordFile, kPassword, o.password); !err.empty()) {
      Wipe(fromEnv);
      return Filled(Translated("MqttOptions", "opcija --mqtt-password-file: %1 %2"),
                    {o.passwordFile, err});
    }
  } else if (!o.user.empty()) {
    o.password = fromEnv;
  }
  Wipe(fromEnv);
  if (!o.password.empty()) {
    KeepOutOfCoreFiles();
  }
  return {};
}

std::optional<Command> ParseCommand(std::string_view payload) {
  if (payload == "ON") return Command::On;
  if (payload == "OFF") return Command::Off;
  if (payload == "TOGGLE") return Command::Toggle;
  return std::nullopt;
}

}  // namespace irlpt::mqtt
