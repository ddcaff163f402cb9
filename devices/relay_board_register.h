// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A USB relay board with a CH340 serial chip (1, 2, 4 or 8 relays) as the
// data register: bit k drives relay k+1. The board takes 4-byte frames at
// 9600 baud 8N1: A0, relay number 1-8, 01 (on) or 00 (off), and the sum of
// the three bytes modulo 256.
//
// The board cannot be asked for its state, so the first write after opening
// sends a frame for every relay; later writes send one for each relay whose
// bit changed. Bits at or above the number of relays drive nothing.
//
// Nothing blocks the event loop: frames go to Qt's write buffer, which is
// held to a few frames; while the board takes nothing, writes only update
// the wanted state, and whatever still differs is sent once the buffer
// drains. The device is opened on the first write and again on the first
// write after it failed or vanished (a board unplugged and back).

#include <QSerialPort>
#include <QString>
#include <array>
#include <cstdint>

#include "port_io.h"

namespace irlpt {

class RelayBoardRegister : public DataRegister {
 public:
  static constexpr qint32 kBaudRate = 9600;
  static constexpr qint64 kMaxPending = 64;  // bytes waiting in Qt's buffer: 16 frames

  // `relays`: 1, 2, 4 or 8.
  RelayBoardRegister(QString device, int relays);
  ~RelayBoardRegister() override;

  // A frame for relay index `relay` (0-7, relay number relay+1).
  static std::array<std::uint8_t, 4> Frame(int relay, bool on);

  bool Open(std::int16_t address, std::string* message) override;
  bool Write(std::uint8_t data, std::string* message) override;
  std::string Notice() const override;

  // Bytes handed to the port and not yet written to the device.
  qint64 pending() const { return port_.isOpen() ? port_.bytesToWrite() : 0; }

 private:
  bool openDevice(std::string* message);
  void send();
  void onError(QSerialPort::SerialPortError error);
  std::string openFailureText() const;

  QString device_;
  int relays_;
  QSerialPort port_;
  std::uint8_t wanted_ = 0;  // the latest byte written
  std::uint8_t known_ = 0;   // relays whose state the board has been sent since opening
  std::uint8_t sent_ = 0;    // the states sent, for the relays in known_
  bool failed_ = false;      // a fault while open was reported; the close is on its way
};

// Said once when a board with fewer than eight relays is in use: which lines
// drive relays and which drive nothing (empty for eight). `board` names it.
std::string RelayLinesNotice(const std::string& board, int relays, const Advice& advice);

}  // namespace irlpt
