// SPDX-License-Identifier: GPL-3.0-or-later
#include "hid_relay_protocol.h"

#include <charconv>

namespace irlpt::hid_relay {
namespace {

std::optional<std::uint32_t> Hex(std::string_view s) {
  std::uint32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

Report SwitchReport(int number, bool on) {
  Report r{};
  r[1] = on ? kOn : kOff;
  r[2] = static_cast<std::uint8_t>(number);
  return r;
}

Report AllReport(bool on) {
  Report r{};
  r[1] = on ? kAllOn : kAllOff;
  return r;
}

BoardState ParseState(const Report& report) {
  BoardState state{{}, report[8]};
  for (std::size_t i = 1; i <= 5 && report[i] != 0; ++i)
    state.serial += report[i] >= 0x20 && report[i] < 0x7F ? static_cast<char>(report[i]) : '?';
  return state;
}

std::optional<HidIdentity> ParseUevent(std::string_view text) {
  HidIdentity id;
  bool haveId = false;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (line.starts_with("HID_NAME=")) {
      id.name = line.substr(9);
    } else if (line.starts_with("HID_ID=")) {
      const std::string_view v = line.substr(7);
      const std::size_t a = v.find(':'), b = v.find(':', a == v.npos ? a : a + 1);
      if (a == v.npos || b == v.npos) return std::nullopt;
      const auto bus = Hex(v.substr(0, a)), vendor = Hex(v.substr(a + 1, b - a - 1)),
                 product = Hex(v.substr(b + 1));
      if (!bus || !vendor || !product) return std::nullopt;
      id.bus = *bus;
      id.vendor = *vendor;
      id.product = *product;
      haveId = true;
    }
  }
  if (!haveId) return std::nullopt;
  return id;
}

int RelayCount(std::string_view hidName) {
  const std::size_t space = hidName.rfind(' ');
  const std::string_view product = space == hidName.npos ? hidName : hidName.substr(space + 1);
  constexpr std::string_view kPrefix = "USBRelay";
  if (product.size() != kPrefix.size() + 1 || !product.starts_with(kPrefix)) return 0;
  switch (product.back()) {
    case '1':
      return 1;
    case '2':
      return 2;
    case '4':
      return 4;
    case '8':
      return 8;
    default:
      return 0;
  }
}

}  // namespace irlpt::hid_relay
