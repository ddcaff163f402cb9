// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the MQTT client says, in the user's language: each notice of the
// reconnect policy, and the subscriptions the broker refused.

#include <QString>
#include <QStringList>

#include "reconnect_policy.h"

namespace irlpt::mqtt {

// Who the messages name.
struct BrokerNames {
  QString broker;  // host:port ([host]:port for an IPv6 address)
  QString host;    // as given in --mqtt
  QString user;    // empty: no login
  QString clientId;
  bool tls = false;
};

// The user irlpt logs in as, for messages ("bez prijave" without one).
QString UserForMessage(const QString& user);

QString NoticeText(const Notice& notice, const BrokerNames& names);

// The broker refused the subscriptions to `patterns`.
QString SubscriptionsRefused(const BrokerNames& names, const QStringList& patterns);

}  // namespace irlpt::mqtt
