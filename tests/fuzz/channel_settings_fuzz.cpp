// SPDX-License-Identifier: GPL-3.0-or-later
// The kanali.ini reader on arbitrary bytes, and its escapes.
//
// Properties:
//  1. any bytes as a file: no crash, no hang; at most the message limit plus
//     one, each short and free of control bytes; every pulse_ms in range;
//     no empty code and no empty name in [names];
//  2. the input as one code written with \xHH for every byte reads back as
//     that code, and as a list of two codes (split at the first 0x1e) too;
//  3. the input as a value of codes= either fails with a message or gives
//     codes none of which is empty.
#include <cstdint>
#include <string>
#include <vector>

#include "channel_settings.h"
#include "fuzz_input.h"

using namespace irlpt;
using irlpt::fuzz::Fail;

namespace {

std::string EscapeAll(std::string_view code) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : code) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // 1.
  std::vector<std::string> messages;
  const ChannelSettings settings = ParseChannelSettings(bytes, "kanali.ini", messages);
  if (messages.size() > kChannelSettingsMaxMessages + 1)
    Fail("too many messages: " + std::to_string(messages.size()));
  for (const std::string& m : messages) {
    if (m.size() > 1000) Fail("a message of " + std::to_string(m.size()) + " bytes");
    for (unsigned char c : m)
      if (c < 0x20 || c == 0x7f) Fail("a control byte in a message: " + m);
  }
  for (const ChannelSetting& s : settings)
    if (s.pulseMs < kPulseMsMin || s.pulseMs > kPulseMsMax)
      Fail("pulse_ms out of range: " + std::to_string(s.pulseMs));
  for (const auto& [code, name] : settings.codeNames)
    if (code.empty() || name.empty()) Fail("an empty code or name in [names]");

  // 2.
  std::string error;
  if (!bytes.empty()) {
    const std::optional<Code> one = UnescapeCode(EscapeAll(bytes), &error);
    if (!one || *one != bytes) Fail("an all-escaped code does not read back: " + error);
    const std::size_t cut = bytes.find('\x1e');
    if (cut != std::string::npos && cut > 0 && cut + 1 < bytes.size()) {
      const std::string first = bytes.substr(0, cut), second = bytes.substr(cut + 1);
      const auto list = ParseCodeList(EscapeAll(first) + " , " + EscapeAll(second), &error);
      if (!list || *list != std::vector<Code>{first, second})
        Fail("an all-escaped list of two does not read back: " + error);
    }
  }

  // 3.
  error.clear();
  if (const auto codes = ParseCodeList(bytes, &error)) {
    for (const Code& c : *codes)
      if (c.empty()) Fail("an empty code in a list");
  } else if (error.empty()) {
    Fail("a list refused without a message");
  }
  return 0;
}
