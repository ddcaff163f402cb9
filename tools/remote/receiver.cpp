// SPDX-License-Identifier: GPL-3.0-or-later
#include "receiver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "translated.h"
namespace irlpt::remote {

namespace {

// Codes are not started while the reader has this much unread input: it is
// clearly not reading, and a code cut short by a full port would later
// arrive as garbage.
constexpr int kMaxUnread = 4096;
constexpr std::size_t kMaxQueued = 32;

std::int64_t nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

timespec toTimespec(std::int64_t ns) {
  return timespec{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
}

void sleepUntil(std::int64_t deadline) {
  const timespec ts = toTimespec(deadline);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Raw 8N1 at 2400 baud: no echo, no line editing, no translation.
void makeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B2400);
  cfsetospeed(&t, B2400);
  tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

VirtualReceiver::VirtualReceiver() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) fail("posix_openpt");
  try {
    if (grantpt(master_) != 0) fail("grantpt");
    if (unlockpt(master_) != 0) fail("unlockpt");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) fail("ptsname_r");
    slavePath_ = name;

    // Open our own slave fd first, so that nobody can lock us out of it.
    slave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) fail("open pty slave");
    makeRaw(slave_);

    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) fail("inotify_init1");
    if (inotify_add_watch(inotify_, name, IN_OPEN | IN_CLOSE) < 0) fail("inotify_add_watch");

    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) fail("eventfd");
  } catch (...) {
    for (int fd : {wake_, inotify_, slave_, master_})
      if (fd >= 0) close(fd);
    throw;
  }
  thread_ = std::thread(&VirtualReceiver::run, this);
}

VirtualReceiver::~VirtualReceiver() {
  stop_ = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
  thread_.join();
  close(wake_);
  close(inotify_);
  close(slave_);
  close(master_);
}

bool VirtualReceiver::press(std::string_view code) {
  if (code.empty()) return false;
  {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= kMaxQueued) {
      ++codesDropped_;
      return false;
    }
    queue_.emplace_back(code);
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
  return true;
}

VirtualReceiver::Stats VirtualReceiver::stats() const {
  return Stats{codesSent_.load(), codesDropped_.load(), bytesSent_.load(), bytesDrained_.load()};
}

void VirtualReceiver::setListener(Listener listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

void VirtualReceiver::run() {
  const std::int64_t minInterval = std::chrono::nanoseconds(kMinCodeInterval).count();
  std::int64_t nextStart = 0;
  while (!stop_) {
    std::string code;
    {
      std::lock_guard lock(mutex_);
      if (!queue_.empty()) {
        code = std::move(queue_.front());
        queue_.pop_front();
      }
    }
    if (code.empty()) {
      waitAndHandle(-1);
      continue;
    }
    while (!stop_ && nowNs() < nextStart) waitAndHandle(nextStart);
    if (stop_) break;
    nextStart = nowNs() + minInterval;
    transmit(code);
  }
}

bool VirtualReceiver::transmit(const std::string& code) {
  waitAndHandle(0);  // catch up on opens/closes first
  int unread = 0;
  if (!present_ || ioctl(slave_, FIONREAD, &unread) != 0 ||
      unread + int(code.size()) > kMaxUnread) {
    ++codesDropped_;
    return false;
  }
  const std::int64_t period = kCharTime.count();
  const std::int64_t t0 = nowNs();
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (i > 0) {
      sleepUntil(t0 + std::int64_t(i) * period);
      waitAndHandle(0);
      if (stop_) return false;
      if (!present_) {  // the reader went away in the middle
        ++codesDropped_;
        return false;
      }
    }
    ssize_t n;
    do n = write(master_, &code[i], 1);
    while (n < 0 && errno == EINTR);
    if (n != 1) {
      ++codesDropped_;
      return false;
    }
    ++bytesSent_;
  }
  ++codesSent_;
  std::lock_guard lock(listenerMutex_);
  if (listener_.codeSent) listener_.codeSent(code);
  return true;
}

void VirtualReceiver::waitAndHandle(std::int64_t deadline) {
  pollfd fds[3] = {{wake_, POLLIN, 0}, {inotify_, POLLIN, 0}, {master_, POLLIN, 0}};
  timespec ts{};
  const timespec* timeout = nullptr;
  if (deadline >= 0) {
    const std::int64_t left = deadline - nowNs();
    ts = toTimespec(left > 0 ? left : 0);
    timeout = &ts;
  }
  if (ppoll(fds, 3, timeout, nullptr) <= 0) return;
  if (fds[0].revents & POLLIN) {
    std::uint64_t v;
    [[maybe_unused]] ssize_t n = read(wake_, &v, sizeof v);
  }
  if (fds[1].revents & POLLIN) handleInotify();
  if (fds[2].revents & POLLIN) drainMaster();
  if (fds[2].revents & (POLLHUP | POLLERR)) {
    // Cannot happen while we hold the slave; never spin if it does.
    sleepUntil(nowNs() + 50'000'000);
  }
}

void VirtualReceiver::handleInotify() {
  alignas(inotify_event) char buf[4096];
  const bool wasPresent = present_;
  bool passedZero = false;
  for (;;) {
    const ssize_t n = read(inotify_, buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t off = 0; off < n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
      if (ev->mask & IN_OPEN) ++openers_;
      if ((ev->mask & IN_CLOSE) && openers_ > 0 && --openers_ == 0) passedZero = true;
      if (ev->mask & IN_Q_OVERFLOW) {
        // The count is lost. Rather keep sending than go deaf; the
        // next close brings it back to zero.
        std::fprintf(
            stderr, "irlpt-remote: %s\n",
            irlpt::Translated("VirtualReceiver", "izgubljeni događaji otvaranja uređaja").c_str());
        if (openers_ == 0) openers_ = 1;
      }
      off += ssize_t(sizeof(inotify_event) + ev->len);
    }
  }
  // Whatever we sent and nobody read is stale by now: drop it, so it does
  // not turn up when the port is opened again.
  if (passedZero) tcflush(slave_, TCIOFLUSH);
  if (passedZero && openers_ == 0) readerGone();
  const bool isPresent = openers_ > 0;
  if (isPresent != wasPresent) {
    present_ = isPresent;
    notifyReader(isPresent);
  }
}

void VirtualReceiver::readerGone() {
  // Leave the port as a freshly plugged-in receiver: raw, not locked.
  makeRaw(slave_);
  ioctl(slave_, TIOCNXCL);
}

void VirtualReceiver::drainMaster() {
  char buf[4096];
  for (;;) {
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) break;
    bytesDrained_ += std::uint64_t(n);
  }
}

void VirtualReceiver::notifyReader(bool present) {
  std::lock_guard lock(listenerMutex_);
  if (listener_.readerChanged) listener_.readerChanged(present);
}

}  // namespace irlpt::remote
