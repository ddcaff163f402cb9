// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote_test_util.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace irlpt::remote::test {

double nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

Reader::Reader(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  termios t{};
  tcgetattr(fd_, &t);
  cfmakeraw(&t);
  cfsetspeed(&t, B2400);
  tcsetattr(fd_, TCSANOW, &t);
  thread_ = std::thread(&Reader::run, this);
}

Reader::~Reader() { close(); }

void Reader::close() {
  if (fd_ < 0) return;
  stop_ = true;
  thread_.join();
  ::close(fd_);
  fd_ = -1;
}

void Reader::run() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 10) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    const double t = nowMs();
    if (n <= 0) {
      if (p.revents & (POLLHUP | POLLERR)) return;  // remote is gone
      continue;
    }
    {
      std::lock_guard lock(mutex_);
      for (ssize_t i = 0; i < n; ++i) bytes_.push_back({buf[i], t});
    }
    cv_.notify_all();
  }
}

std::vector<Byte> Reader::waitBytes(std::size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  cv_.wait_for(lock, timeout, [&] { return bytes_.size() >= n; });
  return bytes_;
}

std::vector<Byte> Reader::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

std::string Reader::text(const std::vector<Byte>& bytes) {
  std::string s;
  for (const Byte& b : bytes) s += b.c;
  return s;
}

}  // namespace irlpt::remote::test
