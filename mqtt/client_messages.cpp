// SPDX-License-Identifier: GPL-3.0-or-later
#include "client_messages.h"

#include <mqtt_protocol.h>

#include <QCoreApplication>

namespace irlpt::mqtt {
namespace {

// Turns what happened to the broker connection into a sentence for the user, in Croatian unless a
// translation is installed. NoticeText picks the text by the notice's kind and passes a trouble on
// to TroubleText, which for a refused connection also looks at the broker's CONNACK code.
// SubscriptionsRefused stands apart, for a broker that accepts the client but not its topics.
// Nothing here keeps state or sends anything: the same arguments give the same text while the
// translation stays the same.
QString TroubleText(Trouble trouble, int connack, const BrokerNames& names) {
  const QString& broker = names.broker;
  // The shared ending of every real trouble. It begins with a semicolon, so the texts before it
  // must not end in a full stop. The limit is given in whole seconds; the division drops any
  // remainder.
  const QString again =
      QCoreApplication::translate(
          "MqttClient",
          "; daljinski upravljač radi i dalje, a program se spaja ponovo (razmak do %1 s)")
          .arg(ReconnectPolicy::kMaxRetryMs / 1000);
  QString text;
  switch (trouble) {
    case Trouble::None:
      // No trouble gives an empty string, without the ending about reconnecting.
      return {};
    case Trouble::UnknownHost:
      // Names the host alone, since it is the name lookup that failed, before any port mattered.
      return QCoreApplication::translate(
                 "MqttClient",
                 "MQTT poslužitelj %1 nije pronađen (ime se ne može razriješiti): "
                 "provjerite adresu u --mqtt")
                 .arg(names.host) +
             again;
    case Trouble::Unreachable:
      // Kept in `text` instead of returned at once, so that the TLS hint can go between the
      // sentence and the shared ending.
      text = QCoreApplication::translate(
                 "MqttClient",
                 "MQTT poslužitelj %1 nije dostupan: provjerite radi li i adresu u --mqtt")
                 .arg(broker);
      // A broker without TLS resets the handshake, which the socket no
      // longer tells from a refused connection: both causes.
      if (names.tls)
        text += QCoreApplication::translate(
            "MqttClient",
            " (ili na tom portu ne govori TLS: mqtts:// na portu običnog "
            "MQTT-a, obično 1883)");
      return text + again;
    case Trouble::Lost:
      return QCoreApplication::translate("MqttClient", "veza s MQTT poslužiteljem %1 je prekinuta")
                 .arg(broker) +
             again;
    case Trouble::Flapping:
      // %2 is the time a connection must last to count as stable, the same limit that the
      // BackAfterFlapping notice reports as passed.
      return QCoreApplication::translate(
                 "MqttClient",
                 "MQTT poslužitelj %1 prihvaća vezu pa je ubrzo prekida (više puta "
                 "zaredom, prije %2 s): provjerite njegov dnevnik (drugi klijent s "
                 "istim imenom, ograničenja, ACL)")
                 .arg(broker)
                 .arg(ReconnectPolicy::kStableMs / 1000) +
             again;
    case Trouble::Tls:
      // libmosquitto tells no handshake failure from another: both causes.
      return QCoreApplication::translate(
                 "MqttClient",
                 "TLS veza s MQTT poslužiteljem %1 nije uspjela: poslužitelj na tom "
                 "portu ne govori TLS (mqtts:// na portu običnog MQTT-a, obično 1883), "
                 "ili njegov certifikat nije potpisan zadanim CA (--mqtt-ca ili "
                 "sustavski u /etc/ssl/certs) ili ne glasi na %2")
                 .arg(broker, names.host) +
             again;
    case Trouble::Refused:
      // The CONNACK code is read only for this trouble; for the others its value makes no
      // difference.
      switch (connack) {
        case CONNACK_REFUSED_BAD_USERNAME_PASSWORD:
        case CONNACK_REFUSED_NOT_AUTHORIZED:
          // Both login refusals share one text, chosen by what the user can do about it: with no
          // user name set, the advice is to give one; with one set, it is named and to be checked
          // together with the password.
          text = names.user.isEmpty()
                     ? QCoreApplication::translate(
                           "MqttClient",
                           "MQTT poslužitelj %1 ne prima klijente bez prijave: zadajte "
                           "--mqtt-user i lozinku (--mqtt-password-file ili "
                           "IRLPT_MQTT_PASSWORD)")
                           .arg(broker)
                     : QCoreApplication::translate(
                           "MqttClient",
                           "MQTT poslužitelj %1 odbio je prijavu korisnika %2: provjerite "
                           "--mqtt-user i lozinku (--mqtt-password-file ili "
                           "IRLPT_MQTT_PASSWORD)")
                           .arg(broker, names.user);
          break;
        case CONNACK_REFUSED_PROTOCOL_VERSION:
          text = QCoreApplication::translate("MqttClient",
                                             "MQTT poslužitelj %1 ne podržava MQTT 3.1.1")
                     .arg(broker);
          break;
        case CONNACK_REFUSED_IDENTIFIER_REJECTED:
          // The client's name is quoted because it is what the broker turned down.
          text = QCoreApplication::translate("MqttClient",
                                             "MQTT poslužitelj %1 odbio je ime klijenta %2")
                     .arg(broker, names.clientId);
          break;
        default:  // CONNACK_REFUSED_SERVER_UNAVAILABLE and any other
          // Worded as a passing state, so a code without a case of its own also gets a usable
          // sentence.
          text = QCoreApplication::translate("MqttClient",
                                             "MQTT poslužitelj %1 trenutačno ne prima klijente")
                     .arg(broker);
      }
      // Refusals get the shared ending too, even those that last until a setting is changed.
      return text + again;
  }
  // The switch has no default, so a compiler can warn about a Trouble added without a text; a
  // value outside the enumeration gives an empty string.
  return {};
}

}  // namespace

// An empty name means a connection without login, and the message says so instead of leaving a gap
// after the colon.
QString UserForMessage(const QString& user) {
  return user.isEmpty() ? QCoreApplication::translate("MqttClient", "bez prijave") : user;
}

// `trouble` and `code` are read only for Notice::Trouble; the other kinds are told by `kind` and
// the names alone.
QString NoticeText(const Notice& notice, const BrokerNames& names) {
  switch (notice.kind) {
    case Notice::Trouble:
      return TroubleText(notice.trouble, notice.code, names);
    case Notice::Back:
      // Good news carries no ending about reconnecting, as the connection is up.
      return QCoreApplication::translate("MqttClient", "veza s MQTT poslužiteljem %1 ponovo radi")
          .arg(names.broker);
    // Unlike a plain return, this one says how long the connection has held, since after flapping
    // a mere connect proves little.
    case Notice::BackAfterFlapping:
      return QCoreApplication::translate(
                 "MqttClient", "veza s MQTT poslužiteljem %1 ponovo radi (bez prekida %2 s)")
          .arg(names.broker)
          .arg(ReconnectPolicy::kStableMs / 1000);
    case Notice::RetainRefused:
      return QCoreApplication::translate(
                 "MqttClient",
                 "MQTT poslužitelj %1 ne prima zadržane (retained) poruke "
                 "(retain_available false): irlpt zato šalje status, stanja i "
                 "Home Assistant konfiguracije kao obične poruke, pa ih klijent koji se "
                 "spoji kasnije ne vidi dok se ne promijene; za puni rad dopustite ih "
                 "na poslužitelju (retain_available true)")
          .arg(names.broker);
  }
  return {};
}

// All refused patterns go into one message, joined by commas: "a/#" and "b/+" read as "a/#, b/+".
// The user is named because brokers commonly grant topic rights per user.
QString SubscriptionsRefused(const BrokerNames& names, const QStringList& patterns) {
  return QCoreApplication::translate(
             "MqttClient",
             "MQTT poslužitelj %1 odbio je pretplatu na %2 (korisnik: %3): "
             "poruke s tih tema ne stižu do irlpt, pa naredbe na njima ne rade; "
             "dopustite čitanje tih tema u ACL-u poslužitelja "
             "(npr. topic read za prefiks irlpt)")
      .arg(names.broker, patterns.join(QStringLiteral(", ")), UserForMessage(names.user));
}

}  // namespace irlpt::mqtt
