// SPDX-License-Identifier: GPL-3.0-or-later
#include "reconnect_policy.h"

#include <algorithm>

namespace irlpt::mqtt {

ReconnectPolicy::ReconnectPolicy(bool withWill, Clock clock)
    : withWill_(withWill), clock_(std::move(clock)) {}

void ReconnectPolicy::connecting() { connack_ = 0; }

void ReconnectPolicy::refused(int connackCode) { connack_ = connackCode; }

ReconnectPolicy::Next ReconnectPolicy::accepted() {
  Next next;
  connected_ = true;
  if (probingRetain_) {
    probingRetain_ = false;
    retainRefused_ = true;
    next.notices.push_back({Notice::RetainRefused});
  }
  connectedAt_ = clock_();
  // After flapping, the news waits until the connection proves itself.
  if (reported_ != Trouble::None && reported_ != Trouble::Flapping) {
    next.notices.push_back({Notice::Back});
    reported_ = Trouble::None;
  }
  return next;
}

ReconnectPolicy::Next ReconnectPolicy::closed(Close how) {
  const bool was = connected_;
  connected_ = false;
  if (stopped_) return {};
  // Closed after our CONNECT, unanswered: a retained will may be the cause.
  if (!was && connack_ == 0 && how == Close::Lost && !retainRefused_ && !probingRetain_ &&
      withWill_) {
    probingRetain_ = true;
    Next next;
    next.retryInMs = 0;
    next.probeRetain = true;
    return next;
  }
  Trouble t = Trouble::Unreachable;
  if (connack_ != 0)
    t = Trouble::Refused;
  else if (how == Close::Tls)
    t = Trouble::Tls;
  else if (was)
    t = Trouble::Lost;
  if (was && connectedAt_) {
    connectedAt_.reset();
    // one short connection may be a broker's restart; two in a row are not
    if (++shortLived_ >= 2) t = Trouble::Flapping;
  }
  return endAttempt(t);
}

ReconnectPolicy::Next ReconnectPolicy::failed(Trouble trouble) { return endAttempt(trouble); }

ReconnectPolicy::Next ReconnectPolicy::endAttempt(Trouble trouble) {
  probingRetain_ = false;
  Next next;
  if (auto notice = report(trouble)) next.notices.push_back(*notice);
  if (stopped_) return next;
  next.retryInMs = retryMs_;
  retryMs_ = std::min(retryMs_ * 2, kMaxRetryMs);
  return next;
}

std::optional<Notice> ReconnectPolicy::report(Trouble trouble) {
  // After a lost connection the failing attempts are the same trouble.
  if (trouble == reported_ || (reported_ == Trouble::Lost && trouble == Trouble::Unreachable))
    return std::nullopt;
  reported_ = trouble;
  if (trouble == Trouble::None) return std::nullopt;
  return Notice{Notice::Trouble, trouble, trouble == Trouble::Refused ? connack_ : 0};
}

ReconnectPolicy::Next ReconnectPolicy::timePassed() {
  // A timer may fire a little early: then it is simply due again.
  if (wakeInMs() != 0) return {};
  connectedAt_.reset();
  retryMs_ = kFirstRetryMs;
  shortLived_ = 0;
  Next next;
  if (reported_ == Trouble::Flapping) next.notices.push_back({Notice::BackAfterFlapping});
  reported_ = Trouble::None;
  return next;
}

int ReconnectPolicy::wakeInMs() const {
  if (!connectedAt_) return -1;
  return static_cast<int>(std::max<std::int64_t>(0, *connectedAt_ + kStableMs - clock_()));
}

}  // namespace irlpt::mqtt
