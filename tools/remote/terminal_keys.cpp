// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal_keys.h"

#include "keypad.h"
#include "keys.h"
#include "receiver.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <string_view>

#include <poll.h>
#include <unistd.h>

namespace irlpt::remote {
namespace {

constexpr char kCtrlC = '\x03';
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What a crash handler gives back (tcsetattr may be called from a handler),
// and what was there before it, for the signal to go on to.
int crashFd = -1;
termios crashTermios{};
struct sigaction previous[std::size(kCrashSignals)];

extern "C" void RestoreOnCrash(int sig) {
  if (crashFd >= 0) ::tcsetattr(crashFd, TCSANOW, &crashTermios);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    if (kCrashSignals[i] == sig) ::sigaction(sig, &previous[i], nullptr);
  // Now the signal does what it would have done (delivered once this
  // handler returns, or again by the faulting instruction).
  ::raise(sig);
}

void SetCrashRestore(int fd, const termios* settings) {
  if (settings) {
    crashTermios = *settings;
    crashFd = fd;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = RestoreOnCrash;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
      ::sigaction(kCrashSignals[i], &sa, &previous[i]);
  } else {
    crashFd = -1;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
      ::sigaction(kCrashSignals[i], &previous[i], nullptr);
  }
}

}  // namespace

TerminalKeys::TerminalKeys(Keypad& keypad, int fd, QObject* parent)
    : QObject(parent), keypad_(keypad), fd_(fd) {
  termios t{};
  // A job in the background of its controlling terminal would be stopped
  // (SIGTTOU, SIGTTIN) on the first change or read: it leaves it alone.
  // (A terminal that is not the controlling one has no foreground.)
  const pid_t foreground = ::isatty(fd_) ? ::tcgetpgrp(fd_) : -1;
  background_ = foreground > 0 && foreground != ::getpgrp();
  if (background_) return;
  if (::isatty(fd_) && ::tcgetattr(fd_, &t) == 0) {
    saved_ = t;
    t.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
    t.c_iflag &= ~tcflag_t(IXON | ICRNL);  // Ctrl+S stops no output
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    SetCrashRestore(fd_, &*saved_);
    ::tcsetattr(fd_, TCSANOW, &t);
  }
  heldGap_.setSingleShot(true);
  heldGap_.setInterval(kHeldGap);
  connect(&heldGap_, &QTimer::timeout, this, &TerminalKeys::release);
  repeat_.setInterval(kRepeatInterval);
  repeat_.setTimerType(Qt::PreciseTimer);
  connect(&repeat_, &QTimer::timeout, this,
          [this] { keypad_.pressKey(std::string_view(&held_, 1)); });
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminalKeys::readInput);
}

TerminalKeys::~TerminalKeys() { restore(); }

void TerminalKeys::restore() {
  if (!saved_) return;
  ::tcsetattr(fd_, TCSANOW, &*saved_);
  SetCrashRestore(fd_, nullptr);
  saved_.reset();
}

void TerminalKeys::readInput() {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return;
  char buf[64];
  const ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    // The input's end (or a terminal hung up, which SIGHUP tells as well):
    // no more keys, and no notifier that would fire for ever.
    notifier_->setEnabled(false);
    release();
    return;
  }
  for (ssize_t i = 0; i < n; ++i) typed(buf[i]);
}

void TerminalKeys::typed(char c) {
  if (c == 'q' || c == 'Q' || c == kCtrlC) {
    release();
    emit endAsked();
    return;
  }
  const std::string_view name(&c, 1);
  if (!findKey(name)) return;
  if (c == held_) {  // the terminal's own repeat: the key is still down
    if (!repeat_.isActive()) repeat_.start();
    heldGap_.start();
    return;
  }
  release();
  held_ = c;
  keypad_.pressKey(name);
  heldGap_.start();
}

void TerminalKeys::release() {
  held_ = 0;
  heldGap_.stop();
  repeat_.stop();
}

}  // namespace irlpt::remote
