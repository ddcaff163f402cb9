// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The broker's name looked up without holding up the event loop, and
// without a network library: glibc's getaddrinfo_a resolves on a thread of
// its own and tells an eventfd the event loop watches. (Qt Network's
// QHostInfo did the same, but mapped Qt Network, Kerberos and libproxy into
// every run with --mqtt for a client that makes its own sockets.)

#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <string>
#include <vector>

namespace irlpt::mqtt {

class HostLookup : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~HostLookup() override;

  // `host` is an address written out (IPv4, IPv6, with a scope), not a
  // name. Never asks a resolver.
  static bool IsAddress(const std::string& host);

  // Starts looking `name` up unless a lookup is under way; `found` follows,
  // on the event loop.
  void start(const std::string& name);
  bool running() const { return pending_ != nullptr; }

 signals:
  // The name's addresses in the resolver's order, each once; empty when the
  // name is not known (or the resolver could not be asked).
  void found(const std::vector<std::string>& addresses);

 private:
  struct Pending;
  void finished();

  std::shared_ptr<Pending> pending_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace irlpt::mqtt
