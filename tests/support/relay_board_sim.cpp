// SPDX-License-Identifier: GPL-3.0-or-later
#include "relay_board_sim.h"

namespace irlpt::test {

RelayBoardSim::RelayBoardSim(std::uint8_t initial)
    : pty_(std::make_unique<Pty>()), relays_(initial) {}

void RelayBoardSim::poll() { feed(pty_->drain()); }

void RelayBoardSim::feed(const std::string& bytes) {
  pending_ += bytes;
  while (pending_.size() >= 4) {
    const auto b = [&](int n) { return static_cast<std::uint8_t>(pending_[n]); };
    if (b(0) != 0xA0) {  // not the start of a frame: skip to the next A0
      pending_.erase(0, 1);
      continue;
    }
    const bool valid = b(1) >= 1 && b(1) <= 8 && b(2) <= 1 &&
                       b(3) == static_cast<std::uint8_t>(0xA0 + b(1) + b(2));
    if (!valid) {  // a real board ignores it and waits for the next A0
      ++rejected;
      pending_.erase(0, 1);
      continue;
    }
    const int k = b(1) - 1;
    relays_ = static_cast<std::uint8_t>(b(2) ? relays_ | (1u << k) : relays_ & ~(1u << k));
    ++frames[k];
    ++accepted;
    pending_.erase(0, 4);
  }
}

speed_t RelayBoardSim::speed() const {
  termios t{};
  if (pty_->slave() < 0 || ::tcgetattr(pty_->slave(), &t) != 0) return B0;
  return ::cfgetospeed(&t);
}

}  // namespace irlpt::test
