// SPDX-License-Identifier: GPL-3.0-or-later
#include "rc_decode.h"

#include <linux/input.h>
#include <linux/lirc.h>

#include <array>
#include <cstring>

namespace irlpt {
namespace {

// enum rc_proto's names, by its numbers (<linux/lirc.h>), in small letters.
constexpr std::array<std::string_view, 28> kProtocols = {
    "unknown",   "other",  "rc5",       "rc5x_20",   "rc5_sz",    "jvc",     "sony12",
    "sony15",    "sony20", "nec",       "necx",      "nec32",     "sanyo",   "mcir2_kbd",
    "mcir2_mse", "rc6_0",  "rc6_6a_20", "rc6_6a_24", "rc6_6a_32", "rc6_mce", "sharp",
    "xmp",       "cec",    "imon",      "rcmm12",    "rcmm24",    "rcmm32",  "xbox_dvd"};
static_assert(RC_PROTO_XBOX_DVD == kProtocols.size() - 1,
              "a name for every rc_proto up to xbox_dvd");
static_assert(RC_PROTO_NEC == 9 && RC_PROTO_RC6_MCE == 19 && RC_PROTO_SONY12 == 6);

// Takes whole records of `size` bytes from what waited and `bytes`, keeping
// the part of one at the end for the next call.
template <typename Each>
void Records(std::string& partial, std::size_t size, const char* bytes, std::size_t n, Each each) {
  std::size_t at = 0;
  if (!partial.empty()) {
    const std::size_t need = std::min(size - partial.size(), n);
    partial.append(bytes, need);
    at = need;
    if (partial.size() < size) return;
    each(partial.data());
    partial.clear();
  }
  for (; n - at >= size; at += size) each(bytes + at);
  partial.assign(bytes + at, n - at);
}

}  // namespace

std::string RcProtocolName(unsigned protocol) {
  if (protocol < kProtocols.size()) return std::string(kProtocols[protocol]);
  return "proto" + std::to_string(protocol);
}

std::string RcCode(unsigned protocol, std::uint64_t scancode) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), kHex[scancode & 0xf]);
    scancode >>= 4;
  } while (scancode != 0);
  return RcProtocolName(protocol) + ":0x" + digits;
}

bool IsRcCode(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (const char c : text.substr(0, colon))
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  const std::string_view number = text.substr(colon + 1);
  if (number.size() < 3 || number.substr(0, 2) != "0x" || number.size() > 2 + 16) return false;
  const std::string_view digits = number.substr(2);
  if (digits.size() > 1 && digits.front() == '0') return false;
  for (const char c : digits)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

unsigned RepeatCounter::count(const std::string& code, bool toggle, bool repeatFlag,
                              std::uint64_t timeNs, bool released) {
  const bool held = !released && code == last_ && toggle == lastToggle_ && timeNs >= lastNs_ &&
                    timeNs - lastNs_ <= kHeldGapMs * 1000 * 1000;
  // The kernel's repeat flag stands for the key held even after a gap (a
  // receiver opened while a key is down hears its repeats first).
  repeat_ = repeatFlag || held ? repeat_ + 1 : 0;
  last_ = code;
  lastToggle_ = toggle;
  lastNs_ = timeNs;
  return repeat_;
}

std::size_t LircScancodeDecoder::RecordSize() { return sizeof(lirc_scancode); }

void LircScancodeDecoder::feed(const char* bytes, std::size_t n, std::vector<RcPress>& presses) {
  Records(partial_, sizeof(lirc_scancode), bytes, n, [&](const char* at) {
    lirc_scancode sc;
    std::memcpy(&sc, at, sizeof sc);
    RcPress press;
    press.code = RcCode(sc.rc_proto, sc.scancode);
    press.toggle = (sc.flags & LIRC_SCANCODE_FLAG_TOGGLE) != 0;
    press.keycode = sc.keycode;
    press.repeat = repeats_.count(press.code, press.toggle,
                                  (sc.flags & LIRC_SCANCODE_FLAG_REPEAT) != 0, sc.timestamp);
    presses.push_back(std::move(press));
  });
}

void LircScancodeDecoder::reset() {
  partial_.clear();
  repeats_.reset();
}

std::size_t InputEventDecoder::RecordSize() { return sizeof(input_event); }

void InputEventDecoder::feed(const char* bytes, std::size_t n, std::vector<RcPress>& presses) {
  Records(partial_, sizeof(input_event), bytes, n, [&](const char* at) {
    input_event ev;
    std::memcpy(&ev, at, sizeof ev);
    const std::uint64_t ns = static_cast<std::uint64_t>(ev.input_event_sec) * 1000000000u +
                             static_cast<std::uint64_t>(ev.input_event_usec) * 1000u;
    record(ev.type, ev.code, ev.value, ns, presses);
  });
}

void InputEventDecoder::record(std::uint16_t type, std::uint16_t code, std::int32_t value,
                               std::uint64_t timeNs, std::vector<RcPress>& presses) {
  if (type == EV_SYN && code == SYN_DROPPED) {
    dropping_ = true;
    haveScan_ = false;
    keyDown_ = 0;
    return;
  }
  if (type == EV_SYN && code == SYN_REPORT) {
    if (!dropping_ && haveScan_) {
      RcPress press;
      press.code = RcCode(RC_PROTO_UNKNOWN, scan_);
      press.keycode = keyDown_;
      // A key that went down in this frame is a new press whatever came
      // before; a key that went up since the last press ends that press.
      press.repeat = repeats_.count(press.code, false, false, timeNs, released_ || keyDown_ != 0);
      released_ = false;
      presses.push_back(std::move(press));
    }
    dropping_ = false;
    haveScan_ = false;
    keyDown_ = 0;
    return;
  }
  if (dropping_) return;
  if (type == EV_MSC && code == MSC_SCAN) {
    haveScan_ = true;
    scan_ = static_cast<std::uint32_t>(value);
  } else if (type == EV_KEY && value == 1) {
    keyDown_ = code;
  } else if (type == EV_KEY && value == 0) {
    released_ = true;
  }
}

void InputEventDecoder::reset() {
  partial_.clear();
  repeats_.reset();
  haveScan_ = false;
  keyDown_ = 0;
  released_ = false;
  dropping_ = false;
}

}  // namespace irlpt
