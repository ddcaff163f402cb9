// SPDX-License-Identifier: GPL-3.0-or-later
#include "path_text.h"

namespace irlpt {
namespace {

// Length of the valid UTF-8 sequence at the start of `s`, 0 if there is none
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t ValidSequence(std::string_view s) {
  const auto b = [&](std::size_t n) { return static_cast<unsigned char>(s[n]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xbf;  // allowed range of the second byte
  if (c >= 0xc2 && c <= 0xdf)
    len = 2;
  else if (c >= 0xe0 && c <= 0xef) {
    len = 3;
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    len = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else
    return 0;
  if (s.size() < len || b(1) < lo || b(1) > hi) return 0;
  for (std::size_t n = 2; n < len; ++n)
    if ((b(n) & 0xc0) != 0x80) return 0;
  return len;
}

}  // namespace

std::string PathForMessage(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::size_t n = ValidSequence(bytes);
    if (n == 0) {
      out += "\xef\xbf\xbd";  // U+FFFD
      bytes.remove_prefix(1);
    } else {
      out.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
    }
  }
  return out;
}

}  // namespace irlpt
