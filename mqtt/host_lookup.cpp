// SPDX-License-Identifier: GPL-3.0-or-later
#include "host_lookup.h"

#include <netdb.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace irlpt::mqtt {

// One lookup: shared by the client and glibc's thread, which tells the
// eventfd when the answer is in. Whichever lets go last frees it, so a
// client destroyed during a lookup leaves nothing behind and is never
// written to.
struct HostLookup::Pending {
  std::string name;
  addrinfo hints{};
  gaicb request{};
  sigevent notify{};
  int eventFd = -1;
  // Held by glibc's thread until its notification has run.
  std::shared_ptr<Pending> self;

  ~Pending() {
    if (request.ar_result) ::freeaddrinfo(request.ar_result);
    if (eventFd >= 0) ::close(eventFd);
  }

  static void Done(sigval value) {
    auto* p = static_cast<Pending*>(value.sival_ptr);
    const std::uint64_t one = 1;
    (void)!::write(p->eventFd, &one, sizeof one);
    p->self.reset();  // may free it: the client let go already
  }
};

HostLookup::~HostLookup() {
  notifier_.reset();  // before the eventfd may close
}

bool HostLookup::IsAddress(const std::string& host) {
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST;  // an address only: no resolver is asked
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0) return false;
  ::freeaddrinfo(result);
  return true;
}

void HostLookup::start(const std::string& name) {
  if (pending_) return;
  auto p = std::make_shared<Pending>();
  p->name = name;
  p->eventFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (p->eventFd < 0) {
    emit found({});
    return;
  }
  // As QHostInfo asked: IPv4 and IPv6, only the kinds this host has
  // an address of; one entry per address.
  p->hints.ai_family = AF_UNSPEC;
  p->hints.ai_socktype = SOCK_STREAM;
  p->hints.ai_flags = AI_ADDRCONFIG;
  p->request.ar_name = p->name.c_str();
  p->request.ar_request = &p->hints;
  p->notify.sigev_notify = SIGEV_THREAD;
  p->notify.sigev_notify_function = &Pending::Done;
  p->notify.sigev_value.sival_ptr = p.get();
  p->self = p;
  gaicb* list[] = {&p->request};
  if (::getaddrinfo_a(GAI_NOWAIT, list, 1, &p->notify) != 0) {
    p->self.reset();
    emit found({});
    return;
  }
  pending_ = std::move(p);
  notifier_ = std::make_unique<QSocketNotifier>(pending_->eventFd, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &HostLookup::finished);
}

void HostLookup::finished() {
  std::uint64_t count = 0;
  if (::read(pending_->eventFd, &count, sizeof count) != sizeof count) return;
  notifier_->setEnabled(false);
  notifier_.release()->deleteLater();  // inside its own signal
  const std::shared_ptr<Pending> p = std::move(pending_);
  std::vector<std::string> addresses;
  if (::gai_error(&p->request) == 0)
    for (const addrinfo* a = p->request.ar_result; a; a = a->ai_next) {
      char text[NI_MAXHOST];
      if (::getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) !=
          0)
        continue;
      if (std::find(addresses.begin(), addresses.end(), text) == addresses.end())
        addresses.emplace_back(text);
    }
  emit found(addresses);
}

}  // namespace irlpt::mqtt
