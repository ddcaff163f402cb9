// SPDX-License-Identifier: GPL-3.0-or-later
#include "lirc_lines.h"

namespace irlpt {
namespace {

bool IsHex(std::string_view s, std::size_t maxDigits) {
  if (s.empty() || s.size() > maxDigits) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// Button and remote names come from lircd.conf: printable, no spaces; UTF-8
// is let through whole, control bytes and broken UTF-8 are not.
bool IsName(std::string_view s) {
  if (s.empty()) return false;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c <= ' ' || c == 0x7f) return false;
    // Length of the UTF-8 sequence this byte starts; its followers must be
    // continuation bytes. (Overlong forms do no harm here: the name is only
    // compared, never decoded.)
    const std::size_t n = c < 0x80             ? 1
                          : (c & 0xE0) == 0xC0 ? 2
                          : (c & 0xF0) == 0xE0 ? 3
                          : (c & 0xF8) == 0xF0 ? 4
                                               : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

std::optional<LircKey> ParseLircLine(std::string_view line) {
  std::string_view field[4];
  std::size_t start = 0;
  for (int n = 0; n < 4; ++n) {
    const std::size_t space = line.find(' ', start);
    if ((n < 3) == (space == std::string_view::npos)) return std::nullopt;  // not four fields
    field[n] = line.substr(start, n < 3 ? space - start : std::string_view::npos);
    start = space + 1;
  }
  if (!IsHex(field[0], 16) || !IsHex(field[1], 8) || !IsName(field[2]) || !IsName(field[3]))
    return std::nullopt;
  LircKey key;
  key.repeat = static_cast<unsigned>(std::stoul(std::string(field[1]), nullptr, 16));
  key.button = field[2];
  key.remote = field[3];
  return key;
}

void LircLineReader::feed(const QByteArray& bytes, std::vector<LircKey>& keys) {
  std::string_view rest(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    const std::string_view piece = rest.substr(0, nl);
    if (!overlong_) {
      if (partial_.size() + piece.size() > kMaxLine) {
        overlong_ = true;
        partial_.clear();
      } else {
        partial_.append(piece);
      }
    }
    if (nl == std::string_view::npos) return;  // the line goes on in the next read
    if (!overlong_) line(partial_, keys);
    partial_.clear();
    overlong_ = false;
    rest.remove_prefix(nl + 1);
  }
}

void LircLineReader::line(std::string_view text, std::vector<LircKey>& keys) {
  if (inBlock_) {
    if (text == "END") {
      inBlock_ = false;
      block_.clear();
      return;
    }
    if (block_.size() < kMaxReplyLines) {
      block_.emplace_back(text);
      return;
    }
    dropReply(keys);  // and this line is read as any line outside a block
  }
  if (text == "BEGIN") {
    inBlock_ = true;
    return;
  }
  if (std::optional<LircKey> key = ParseLircLine(text)) keys.push_back(std::move(*key));
}

void LircLineReader::dropReply(std::vector<LircKey>& keys) {
  if (!inBlock_) return;
  inBlock_ = false;
  dropped_ = true;
  for (const std::string& held : block_)
    if (std::optional<LircKey> key = ParseLircLine(held)) keys.push_back(std::move(*key));
  block_.clear();
}

void LircLineReader::reset() {
  partial_.clear();
  overlong_ = false;
  inBlock_ = false;
  block_.clear();
  dropped_ = false;
}

}  // namespace irlpt
