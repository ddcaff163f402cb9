// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_lircd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <vector>

namespace irlpt::test {
namespace {

// A UDP port nobody uses on 127.0.0.1 right now.
int FreeUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

bool Accepts(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const QByteArray p = QFile::encodeName(path);
  if (static_cast<std::size_t>(p.size()) >= sizeof a.sun_path) return false;
  std::copy(p.begin(), p.end(), a.sun_path);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

bool WriteFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The udp driver's packets: 16-bit little-endian durations in 1/16384 s,
// the top bit set for a space.
void Put(std::vector<unsigned char>& out, int us, bool pulse) {
  int v =
      std::min(static_cast<int>((static_cast<long long>(us) * 16384 + 500000) / 1000000), 0x7fff);
  if (!pulse) v |= 0x8000;
  out.push_back(static_cast<unsigned char>(v & 0xff));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

}  // namespace

bool Lircd::installed() {
  return !QStandardPaths::findExecutable(QStringLiteral("lircd"),
                                         {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
              .isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("irsend")).isEmpty();
}

Lircd::Lircd(Driver driver, QString socket) : driver_(driver), socket_(std::move(socket)) {
  if (socket_.isEmpty()) socket_ = dir_.filePath(QStringLiteral("lircd"));
  if (driver_ == Driver::Udp) udpPort_ = FreeUdpPort();
  writeConfig();
}

Lircd::~Lircd() { stop(); }

void Lircd::writeConfig() {
  QByteArray conf =
      "begin remote\n"
      "  name  testremote\n"
      "  bits  16\n"
      "  flags SPACE_ENC|CONST_LENGTH\n"
      "  eps   30\n"
      "  aeps  100\n"
      "  header 9000 4500\n"
      "  one    560 1690\n"
      "  zero   560 560\n"
      "  ptrail 560\n"
      "  repeat 9000 2250\n"
      "  pre_data_bits 16\n"
      "  pre_data 0x00FF\n"
      "  gap 108000\n"
      "  begin codes\n";
  for (int k = 0; k < 4; ++k)
    conf += QByteArray("    KEY_") + QByteArray::number(k + 1) + " 0x" +
            QByteArray::number(kCommands[k], 16).toUpper() + "\n";
  conf += "  end codes\nend remote\n";
  WriteFile(dir_.filePath(QStringLiteral("lircd.conf")), conf);
  // Its own options file, so nothing of the machine's /etc/lirc applies.
  WriteFile(dir_.filePath(QStringLiteral("lirc_options.conf")),
            "[lircd]\nnodaemon = True\n[lircd-uinput]\nadd-release-events = False\n");
}

bool Lircd::start() {
  if (running()) return true;
  QFile::remove(socket_);                                     // left by a killed lircd
  QFile::remove(dir_.filePath(QStringLiteral("lircd.log")));  // each run's own
  QStringList args{
      QStringLiteral("--nodaemon"),
      QStringLiteral("--options-file=") + dir_.filePath(QStringLiteral("lirc_options.conf")),
      QStringLiteral("--output=") + socket_,
      QStringLiteral("--pidfile=") + dir_.filePath(QStringLiteral("lircd.pid")),
      QStringLiteral("--logfile=") + dir_.filePath(QStringLiteral("lircd.log")),
      QStringLiteral("--loglevel=info")};
  if (driver_ == Driver::Simulate)
    args << QStringLiteral("--driver=file") << QStringLiteral("--device=/dev/null")
         << QStringLiteral("--allow-simulate");
  else
    args << QStringLiteral("--driver=udp") << QStringLiteral("--device=%1").arg(udpPort_);
  args << dir_.filePath(QStringLiteral("lircd.conf"));
  const QString lircd = QStandardPaths::findExecutable(
      QStringLiteral("lircd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  p_.setProcessChannelMode(QProcess::MergedChannels);
  p_.start(lircd, args);
  if (!p_.waitForStarted(10000)) {
    error_ = QStringLiteral("lircd did not start: ") + p_.errorString();
    return false;
  }
  QElapsedTimer t;
  t.start();
  while (!Accepts(socket_)) {
    if (!running() || t.elapsed() > 15000) {
      error_ = QStringLiteral("lircd did not open ") + socket_ + ": " +
               QString::fromLocal8Bit(p_.readAll()) + log();
      stop();
      return false;
    }
    QThread::msleep(20);
  }
  // That probe counts as a client in the log until lircd notices it has
  // gone; wait for that, so that clients() counts only the program's (a test
  // that waited for a client could otherwise send a key before the program
  // had connected, and the key was lost).
  while (running() && !log().contains(QStringLiteral("removed client")) && t.elapsed() < 15000)
    QThread::msleep(10);
  return true;
}

void Lircd::stop() {
  if (p_.state() == QProcess::NotRunning) return;
  p_.terminate();
  if (!p_.waitForFinished(5000)) {
    p_.kill();
    p_.waitForFinished(3000);
  }
}

void Lircd::kill() {
  if (p_.state() == QProcess::NotRunning) return;
  p_.kill();
  p_.waitForFinished(3000);
}

QString Lircd::log() const {
  QFile f(dir_.filePath(QStringLiteral("lircd.log")));
  return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

int Lircd::clients() const {
  const QString l = log();
  return static_cast<int>(l.count(QStringLiteral("accepted new client")) -
                          l.count(QStringLiteral("removed client")));
}

bool Lircd::udpListening() const {
  // lircd closes the driver when its last client leaves (start()'s own probe
  // does) and opens it again for the next one.
  const QString l = log();
  return clients() >= 1 && l.lastIndexOf(QStringLiteral("Listening on port %1/udp").arg(udpPort_)) >
                               l.lastIndexOf(QStringLiteral("removed client"));
}

bool Lircd::simulate(const QString& button, int repeat, const QString& remote) {
  QProcess irsend;
  irsend.start(QStringLiteral("irsend"), {QStringLiteral("-d"), socket_, QStringLiteral("SIMULATE"),
                                          QStringLiteral("0000000000000000 %1 %2 %3")
                                              .arg(repeat, 2, 16, QLatin1Char('0'))
                                              .arg(button, remote)});
  return irsend.waitForFinished(10000) && irsend.exitStatus() == QProcess::NormalExit &&
         irsend.exitCode() == 0;
}

void Lircd::sendNec(int key, int repeats) {
  const std::uint32_t code = (0x00FFu << 16) | kCommands[key - 1];
  std::vector<unsigned char> frame;
  Put(frame, 200000, false);  // lircd syncs on a long space before the header
  Put(frame, 9000, true);
  Put(frame, 4500, false);
  for (int bit = 31; bit >= 0; --bit) {
    Put(frame, 560, true);
    Put(frame, ((code >> bit) & 1) ? 1690 : 560, false);
  }
  Put(frame, 560, true);
  Put(frame, 40000, false);
  std::vector<unsigned char> repeat;
  Put(repeat, 9000, true);
  Put(repeat, 2250, false);
  Put(repeat, 560, true);
  Put(repeat, 96000, false);
  std::vector<unsigned char> end;
  Put(end, 200000, false);

  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never anywhere else
  to.sin_port = htons(static_cast<std::uint16_t>(udpPort_));
  auto send = [&](const std::vector<unsigned char>& b) {
    ::sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  };
  send(frame);
  for (int r = 0; r < repeats; ++r) send(repeat);
  send(end);
  ::close(fd);
}

}  // namespace irlpt::test
