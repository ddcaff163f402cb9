// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the remote tests: a reader that opens the pty like the
// program would and timestamps every byte it gets.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace irlpt::remote::test {

struct Byte {
  char c;
  double ms;  // CLOCK_MONOTONIC, milliseconds
};

double nowMs();

// Opens `path` raw and non-blocking, as a serial port, and collects what
// arrives on a thread of its own until close().
class Reader {
 public:
  explicit Reader(const std::string& path);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void close();

  // Waits up to `timeout` until at least `n` bytes have arrived in total;
  // returns all of them (maybe fewer than n).
  std::vector<Byte> waitBytes(std::size_t n, std::chrono::milliseconds timeout);
  std::vector<Byte> bytes() const;
  static std::string text(const std::vector<Byte>& bytes);

 private:
  void run();
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Byte> bytes_;
  std::thread thread_;
};

}  // namespace irlpt::remote::test
