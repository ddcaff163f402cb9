// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// diode.dat's format: the learned codes, one fixed-column text line per
// channel. Plain text in, plain text out: no file, no lock (code_file.h does
// those), so the fuzzer (tests/fuzz/code_file_fuzz.cpp) reaches all of it.
//
//   columns 1-6   "Dioda "
//   column  7     space (sign of the number)
//   column  8     channel number, one digit
//   columns 9-14  spaces
//   columns 15-19 " Kod "
//   columns 20-28 spaces
//   column  29 on the code, byte for byte, up to the end of the line
//   CR LF
//
// The reader takes the channel number from columns 7-13 and the code from
// column 29 to the end of the line. Lines end at CR LF; a bare LF or a bare
// CR (files from old editors) ends a line too. A line whose channel field is
// not a whole number 0-7 is skipped.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "channel_table.h"

namespace irlpt {

using CodeTable = std::array<Code, kChannels>;

// The line (with CR LF) that keeps `code` for channel k (0-7).
std::string FormatCodeLine(int k, std::string_view code);

// Whether a code survives the line layout: it must hold no CR and no LF.
bool CodeFitsFile(std::string_view code);

// The whole file for a table: a line for every channel, in channel order,
// whose code is not the placeholder and fits the layout.
std::string FormatCodeFile(const CodeTable& codes);

struct CodeLine {
  int channel;
  Code code;
};

// One line without its line end; nothing when it names no channel.
std::optional<CodeLine> ParseCodeLine(std::string_view line);

struct CodesRead {
  CodeTable codes;
  // The channel of the last line applied (-1: none). A later line for a
  // channel wins over an earlier one.
  int lastChannel = -1;
};

// Applies every valid line of `content` to `codes` in file order.
CodesRead ReadCodes(std::string_view content, CodeTable codes);
// The same on a table of placeholders: every channel the file names no code
// for has the placeholder.
CodesRead ReadCodes(std::string_view content);

}  // namespace irlpt
