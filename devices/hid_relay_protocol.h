// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The USB HID relay boards' protocol (USB ID 16c0:05df, product "USBRelayN",
// N = 1, 2, 4 or 8 relays), as plain functions: what is sent and what comes
// back, without a device.
//
// The board has one feature report of 8 bytes and no report IDs, so through
// hidraw each report is 9 bytes with report number 0 in front:
// - set: 0xFF (relay on) or 0xFD (relay off) and the relay number 1..N;
//   0xFE (all on) or 0xFC (all off) switch every relay of the board;
// - get: bytes 0..4 of the board's 8 are its serial (5 characters), byte 7
//   the relays' states, bit 0 for relay 1.
// And how the kernel names such a board: the HID device's uevent file
// (HID_ID=0003:000016C0:000005DF, HID_NAME= the maker's and the product's
// strings).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace irlpt::hid_relay {

constexpr std::uint32_t kBusUsb = 0x0003;
constexpr std::uint32_t kVendor = 0x16C0;
constexpr std::uint32_t kProduct = 0x05DF;
constexpr std::size_t kReportSize = 9;  // report number 0 and the board's 8 bytes

using Report = std::array<std::uint8_t, kReportSize>;

enum Command : std::uint8_t { kOn = 0xFF, kOff = 0xFD, kAllOn = 0xFE, kAllOff = 0xFC };

// Relay `number` (1..8) on or off.
Report SwitchReport(int number, bool on);
// Every relay of the board on or off.
Report AllReport(bool on);

// What a get feature report says.
struct BoardState {
  std::string serial;   // up to 5 characters, up to the first NUL; others shown as '?'
  std::uint8_t relays;  // bit k: relay k+1 on
};
BoardState ParseState(const Report& report);

// The HID device's identity from its uevent file's lines.
struct HidIdentity {
  std::uint32_t bus = 0, vendor = 0, product = 0;
  std::string name;  // HID_NAME: "www.dcttech.com USBRelay2", or only "USBRelay2"
  bool isRelayBoardId() const { return bus == kBusUsb && vendor == kVendor && product == kProduct; }
};
// Empty when HID_ID is missing or not three hex numbers.
std::optional<HidIdentity> ParseUevent(std::string_view text);

// The number of relays from the product name (the last word of HID_NAME:
// "USBRelay1", "USBRelay2", "USBRelay4", "USBRelay8"); 0 for any other name
// (16c0:05df is shared by many hobby devices).
int RelayCount(std::string_view hidName);

}  // namespace irlpt::hid_relay
