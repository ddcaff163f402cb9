// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A receiver that never stops sending: a thread writes a byte to the pty
// every 2 ms until stopped (or destroyed).

#include <atomic>
#include <chrono>
#include <thread>

#include "test_pty.h"

namespace irlpt::test {

class NoisyReceiver {
 public:
  explicit NoisyReceiver(Pty& pty)
      : thread_([this, &pty] {
          while (!stop_) {
            pty.write("n");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  ~NoisyReceiver() { stop(); }
  NoisyReceiver(const NoisyReceiver&) = delete;
  NoisyReceiver& operator=(const NoisyReceiver&) = delete;
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace irlpt::test
