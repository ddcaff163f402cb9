// SPDX-License-Identifier: GPL-3.0-or-later
#include "subscription_grants.h"

namespace irlpt::mqtt {

void SubscriptionGrants::connecting() {
  awaited_.clear();
  refusedNow_.clear();
}

void SubscriptionGrants::requested(int mid, const QString& pattern) { awaited_[mid] = pattern; }

QStringList SubscriptionGrants::answered(int mid, bool refused) {
  const auto it = awaited_.find(mid);
  if (it == awaited_.end()) return {};
  if (refused && !said_.contains(it->second)) {
    refusedNow_ << it->second;
    said_.insert(it->second);
  }
  awaited_.erase(it);
  if (!awaited_.empty()) return {};
  QStringList toSay;
  toSay.swap(refusedNow_);
  return toSay;
}

}  // namespace irlpt::mqtt
