// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A real mosquitto broker for one test: on 127.0.0.1 with a free port, its
// own configuration in a temporary folder, no persistence, stopped by its pid
// when the fixture goes (also when the test fails).

#include <sys/types.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "free_port.h"

namespace irlpt::test {

class Broker {
 public:
  struct Setup {
    std::string user, password;  // non-empty: a password file, no anonymous clients
    bool tls = false;            // a CA and a server certificate for 127.0.0.1, made with openssl
    // Subscriptions the broker refuses (its dynamic-security plug-in's ACL,
    // which answers a SUBACK with 0x80; an acl_file grants every one).
    std::vector<std::string> refusedSubscriptions;
    // The text of an acl_file (mosquitto's own ACL: lines before any "user"
    // are the anonymous clients'); empty: none.
    std::string acl;
    std::string extra;  // further lines of mosquitto.conf
  };
  Broker() : Broker(Setup{}) {}
  explicit Broker(Setup setup);
  ~Broker();
  Broker(const Broker&) = delete;
  Broker& operator=(const Broker&) = delete;

  bool start();  // on the same port as before, if it ran before
  void stop();
  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int port() const { return port_; }
  std::string url() const;  // mqtt://127.0.0.1:PORT or mqtts://...
  std::string caFile() const { return folder("ca.pem"); }
  std::string folder(const std::string& name) const;
  std::string log() const;

 private:
  Setup setup_;
  QTemporaryDir dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// Waits until something accepts TCP connections on 127.0.0.1:port.
bool WaitListening(int port, int ms);

}  // namespace irlpt::test
