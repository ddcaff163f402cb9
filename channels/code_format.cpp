// SPDX-License-Identifier: GPL-3.0-or-later
#include "code_format.h"

namespace irlpt {
namespace {

constexpr std::size_t kZone = 14;        // print zones start every 14 columns
constexpr std::size_t kIndexColumn = 7;  // 1-based, 7 characters wide
constexpr std::size_t kIndexWidth = 7;
constexpr std::size_t kCodeColumn = 29;  // 1-based, to the end of the line

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void PadToNextZone(std::string& s) { s.append(kZone - s.size() % kZone, ' '); }

}  // namespace

std::string FormatCodeLine(int k, std::string_view code) {
  std::string line = "Dioda ";
  line += ' ';  // sign position of the number
  line += static_cast<char>('0' + k);
  line += ' ';  // a printed number ends with a space
  PadToNextZone(line);
  line += " Kod ";
  PadToNextZone(line);
  line += code;
  line += "\r\n";
  return line;
}

bool CodeFitsFile(std::string_view code) {
  return code.find_first_of("\r\n") == std::string_view::npos;
}

std::string FormatCodeFile(const CodeTable& codes) {
  std::string out;
  for (int k = 0; k < kChannels; ++k) {
    if (codes[k] == kPlaceholderCode || !CodeFitsFile(codes[k])) continue;
    out += FormatCodeLine(k, codes[k]);
  }
  return out;
}

std::optional<CodeLine> ParseCodeLine(std::string_view line) {
  // The channel field as a fixed-width field: a shorter line reads as if
  // padded with spaces.
  std::string_view index = TrimSpaces(
      line.size() < kIndexColumn ? std::string_view() : line.substr(kIndexColumn - 1, kIndexWidth));
  // A whole number 0-7 ("07" included); a blank, hand-edited or foreign line
  // names no channel and is skipped.
  if (index.empty() || index.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  while (index.size() > 1 && index.front() == '0') index.remove_prefix(1);
  if (index.size() != 1 || index[0] > '7') return std::nullopt;
  CodeLine parsed{index[0] - '0', {}};
  if (line.size() >= kCodeColumn) parsed.code.assign(line.substr(kCodeColumn - 1));
  return parsed;
}

CodesRead ReadCodes(std::string_view content, CodeTable codes) {
  CodesRead read{std::move(codes)};
  // CR LF, bare LF and bare CR all end a line; the empty "line" between CR
  // and LF names no channel.
  for (;;) {
    const std::size_t end = content.find_first_of("\r\n");
    if (auto parsed = ParseCodeLine(content.substr(0, end))) {
      read.lastChannel = parsed->channel;
      read.codes[parsed->channel] = std::move(parsed->code);
    }
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + 1);
  }
  return read;
}

CodesRead ReadCodes(std::string_view content) {
  CodeTable placeholders;
  placeholders.fill(kPlaceholderCode);
  return ReadCodes(content, std::move(placeholders));
}

}  // namespace irlpt
