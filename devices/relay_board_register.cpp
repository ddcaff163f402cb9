// SPDX-License-Identifier: GPL-3.0-or-later
#include "relay_board_register.h"

#include <sys/stat.h>
#include <unistd.h>

#include "device_access.h"
#include "serial_failure.h"
#include "serial_line.h"
#include "translated.h"

namespace irlpt {
namespace {

// "D0" or "D0-D3"
std::string Lines(int from, int to) {
  return from == to ? "D" + std::to_string(from)
                    : "D" + std::to_string(from) + "-D" + std::to_string(to);
}

}  // namespace

RelayBoardRegister::RelayBoardRegister(QString device, int relays)
    : device_(std::move(device)), relays_(relays) {
  port_.setPortName(device_);
  port_.setReadBufferSize(64);
  // Some boards answer; nothing here needs what they say.
  QObject::connect(&port_, &QSerialPort::readyRead, [this] { port_.readAll(); });
  QObject::connect(&port_, &QSerialPort::bytesWritten, [this] { send(); });
  QObject::connect(&port_, &QSerialPort::errorOccurred,
                   [this](QSerialPort::SerialPortError e) { onError(e); });
}

// Closing the port at exit must not report a fault to a PortIo that is
// going away; the relays keep their state.
RelayBoardRegister::~RelayBoardRegister() {
  QObject::disconnect(&port_, nullptr, nullptr, nullptr);
}

std::array<std::uint8_t, 4> RelayBoardRegister::Frame(int relay, bool on) {
  const auto number = static_cast<std::uint8_t>(relay + 1);
  const std::uint8_t op = on ? 0x01 : 0x00;
  return {0xA0, number, op, static_cast<std::uint8_t>(0xA0 + number + op)};
}

// The device is opened by the first write, so that a board plugged in after
// the start is found the same way as one plugged in again.
bool RelayBoardRegister::Open(std::int16_t, std::string*) { return true; }

std::string RelayBoardRegister::Notice() const {
  return RelayLinesNotice(device_.toStdString(), relays_, advice());
}

std::string RelayLinesNotice(const std::string& board, int relays, const Advice& advice) {
  if (relays >= 8) return {};
  if (relays == 1)
    return Filled(Translated("RelayBoard",
                             "Relejna pločica %1 ima 1 relej: D0 uključuje relej 1, a D1-D7 ne "
                             "upravljaju ničim %2."),
                  {board, advice.linesShownOnly()});
  return Filled(Translated("RelayBoard",
                           "Relejna pločica %1 ima %2 releja: %3 uključuju releje 1-%2, a %4 ne "
                           "upravljaju ničim %5."),
                {board, std::to_string(relays), Lines(0, relays - 1), Lines(relays, 7),
                 advice.linesShownOnly()});
}

bool RelayBoardRegister::Write(std::uint8_t data, std::string* message) {
  wanted_ = data;
  if (failed_ || !port_.isOpen()) {
    if (port_.isOpen()) port_.close();
    failed_ = false;
    if (!openDevice(message)) return false;
    known_ = 0;  // the board's state is unknown: every relay gets a frame
  }
  send();
  return true;
}

bool RelayBoardRegister::openDevice(std::string* message) {
  Set8N1(port_, kBaudRate);
  if (!port_.open(QIODevice::ReadWrite)) {
    *message = openFailureText();
    return false;
  }
  if (port_.baudRate() != kBaudRate) {
    port_.close();
    *message = Filled(Translated("RelayBoard",
                                 "Relejna pločica %1 ne prihvaća brzinu 9600 baud 8N1: to nije "
                                 "serijski uređaj ili nije relejna pločica. Navedite pravi uređaj "
                                 "u --relay-board."),
                      {device_.toStdString()}) +
               advice().linesMeanwhile();
    return false;
  }
  port_.clearError();
  return true;
}

void RelayBoardRegister::send() {
  if (!port_.isOpen() || failed_) return;
  for (int k = 0; k < relays_; ++k) {
    const auto bit = static_cast<std::uint8_t>(1u << k);
    if ((known_ & bit) && !((sent_ ^ wanted_) & bit)) continue;
    // The board takes nothing: the rest waits for bytesWritten, and by then
    // only the latest state counts.
    if (port_.bytesToWrite() + 4 > kMaxPending) return;
    const auto frame = Frame(k, wanted_ & bit);
    if (port_.write(reinterpret_cast<const char*>(frame.data()), 4) != 4) return;  // onError
    known_ |= bit;
    sent_ = static_cast<std::uint8_t>((sent_ & ~bit) | (wanted_ & bit));
  }
}

void RelayBoardRegister::onError(QSerialPort::SerialPortError error) {
  if (!FirstFailure(port_, error, failed_)) return;
  reportFault(Filled(Translated("RelayBoard",
                                "Relejna pločica %1 je nestala ili više ne odgovara (je li "
                                "odspojena?). Priključite je ponovno."),
                     {device_.toStdString()}) +
              advice().relayBoardWhenBack() + advice().linesMeanwhile());
}

std::string RelayBoardRegister::openFailureText() const {
  const std::string path = device_.toStdString();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return Filled(Translated("RelayBoard",
                             "Relejna pločica %1 nije priključena (uređaj ne postoji). "
                             "Priključite je na USB ili navedite pravi uređaj (npr. --relay-board "
                             "/dev/ttyUSB0)."),
                  {path}) +
           advice().relayBoardWhenBack() + advice().linesMeanwhile();
  if (::access(path.c_str(), R_OK | W_OK) != 0)
    return Filled(Translated("RelayBoard", "Nemate dozvolu za relejnu pločicu %1. "), {path}) +
           PermissionRemedy(path, "SUBSYSTEM==\"tty\"", "dialout") + advice().linesMeanwhile();
  switch (port_.error()) {
    case QSerialPort::PermissionError:
      return Filled(Translated("RelayBoard",
                               "Relejna pločica %1 je zauzeta: koristi je drugi program. "
                               "Zatvorite taj program."),
                    {path}) +
             advice().relayBoardWhenBack() + advice().linesMeanwhile();
    default:
      return Filled(Translated("RelayBoard",
                               "Relejna pločica %1 ne može se otvoriti: to nije serijski uređaj. "
                               "Navedite pravi uređaj u --relay-board (npr. /dev/ttyUSB0)."),
                    {path}) +
             advice().linesMeanwhile();
  }
}

}  // namespace irlpt
