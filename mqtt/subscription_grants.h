// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The broker's answers to the client's subscriptions. The patterns it
// refuses (its ACL) are said in one message once all answers of the
// connection are in, each pattern once a run.

#include <QSet>
#include <QString>
#include <QStringList>
#include <map>

namespace irlpt::mqtt {

class SubscriptionGrants {
 public:
  // A new connection: its subscriptions start afresh.
  void connecting();
  // Request `mid` subscribes to `pattern`.
  void requested(int mid, const QString& pattern);
  // The broker answered request `mid`. Once this connection's last answer is
  // in: the patterns it refused that were not said before in this run (to be
  // said now); empty otherwise.
  QStringList answered(int mid, bool refused);

  // Requests of this connection the broker has not answered yet.
  bool awaited() const { return !awaited_.empty(); }
  // The broker refused the subscription to `pattern` in this run.
  bool refused(const QString& pattern) const { return said_.contains(pattern); }

 private:
  std::map<int, QString> awaited_;  // message id → pattern, this connection's
  QStringList refusedNow_;          // this connection's refused patterns
  QSet<QString> said_;
};

}  // namespace irlpt::mqtt
