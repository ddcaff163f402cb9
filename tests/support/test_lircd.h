// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private lircd for tests: started in the foreground on a socket in its
// own temporary folder (or a path the test names), with its own options
// file, log and pid file, and stopped by its pid when the object goes, also
// when a test fails.
//
// Two ways to make keys:
// - Simulate: the "file" driver on /dev/null with simulation allowed; keys
//   come from "irsend SIMULATE" with any repeat count the test writes.
// - Udp: the "udp" driver decodes real NEC pulse/space timings that
//   sendNec() sends to 127.0.0.1, so repeat counts are lircd's own. (lircd
//   binds the port on every address; the tests send only to 127.0.0.1.)
//
// The remote "testremote" is a made-up NEC remote: address 0x00FF, keys
// KEY_1 .. KEY_4 (commands below).

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

namespace irlpt::test {

class Lircd {
 public:
  enum class Driver { Simulate, Udp };
  static constexpr const char* kRemote = "testremote";
  // The NEC command of KEY_n is kCommands[n - 1].
  static constexpr std::uint16_t kCommands[4] = {0x30CF, 0x18E7, 0x7A85, 0x10EF};

  // Whether lircd and irsend are installed (scripts/install-deps: lirc).
  static bool installed();

  // `socket` empty: "lircd" in its own folder.
  explicit Lircd(Driver driver = Driver::Simulate, QString socket = {});
  ~Lircd();
  Lircd(const Lircd&) = delete;
  Lircd& operator=(const Lircd&) = delete;

  // Starts lircd and waits until its socket takes clients.
  bool start();
  // SIGTERM, then SIGKILL if it lingers.
  void stop();
  // SIGKILL at once: the socket file stays behind, as after a crash.
  void kill();
  bool running() const { return p_.state() == QProcess::Running; }

  const QString& socket() const { return socket_; }
  const QString& error() const { return error_; }
  // lircd's log so far (for failure output).
  QString log() const;
  // Clients connected now (irsend's come and go), from lircd's log.
  int clients() const;
  // A client is connected and the udp driver is open for it (lircd opens
  // the driver for its first client and closes it after the last).
  bool udpListening() const;

  // irsend SIMULATE "<code> <repeat> <button> <remote>"; true when lircd
  // accepted it.
  bool simulate(const QString& button, int repeat = 0, const QString& remote = kRemote);
  // One NEC frame of KEY_`key` followed by `repeats` NEC repeat frames,
  // as UDP packets to 127.0.0.1 (Udp driver only). lircd's udp driver only
  // listens once a client has connected.
  void sendNec(int key, int repeats);

 private:
  void writeConfig();

  Driver driver_;
  QTemporaryDir dir_;
  QString socket_;
  QString error_;
  int udpPort_ = 0;
  QProcess p_;
};

}  // namespace irlpt::test
