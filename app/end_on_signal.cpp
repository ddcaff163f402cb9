// SPDX-License-Identifier: GPL-3.0-or-later
#include "end_on_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace irlpt {

void IgnoreSignalsOfFailedWrites() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

namespace {

int pipeFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

extern "C" void OnSignal(int sig) {
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(sig);
  [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &b, 1);
  errno = saved;
}

// What ReleaseAtExit runs; empty once it is gone. std::atexit cannot take
// an object, and a handler once registered stays for the process.
std::function<void()> atExit;
std::thread::id atExitThread;
bool atExitRegistered = false;

extern "C" void RunAtExit() {
  if (!atExit || std::this_thread::get_id() != atExitThread) return;
  std::function<void()> release = std::move(atExit);
  atExit = nullptr;
  release();
}

}  // namespace

EndOnSignal::EndOnSignal(std::function<void()> end, std::function<void()> reload, QObject* parent)
    : QObject(parent), end_(std::move(end)), reload_(std::move(reload)) {
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe2");
  notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &EndOnSignal::readPipe);
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  for (int s : kSignals) {
    // A reload may be asked for again and again; an end only once.
    sa.sa_flags = SA_RESTART | (s == SIGHUP && reload_ ? 0 : SA_RESETHAND);
    ::sigaction(s, &sa, nullptr);
  }
}

EndOnSignal::~EndOnSignal() {
  for (int s : kSignals) std::signal(s, SIG_DFL);
  delete notifier_;
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

void EndOnSignal::readPipe() {
  unsigned char buf[16];
  ssize_t n;
  bool endAsked = false;
  bool reloadAsked = false;
  while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == SIGHUP && reload_) {
        reloadAsked = true;
      } else {
        last_ = buf[i];
        endAsked = true;
      }
    }
  }
  // An end asked at the same time makes a reload pointless.
  if (endAsked) {
    if (end_) end_();
  } else if (reloadAsked) {
    reload_();
  }
}

ReleaseAtExit::ReleaseAtExit(std::function<void()> release) {
  atExit = std::move(release);
  atExitThread = std::this_thread::get_id();
  // Registered late, so it runs before what was registered earlier (Qt's
  // own globals among them).
  if (!atExitRegistered) atExitRegistered = std::atexit(RunAtExit) == 0;
}

ReleaseAtExit::~ReleaseAtExit() { atExit = nullptr; }

}  // namespace irlpt
