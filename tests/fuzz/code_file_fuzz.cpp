// SPDX-License-Identifier: GPL-3.0-or-later
// The code-file reader on arbitrary bytes, and the writer/reader round trip.
//
// Properties:
//  1. any bytes read as a file: no crash, no hang, the last channel applied
//     is one of 0-7 (or -1 when no line applied);
//  2. what was read, written back with FormatCodeFile and read again, gives
//     the same table for every code that fits the layout;
//  3. a table built from the input (eight codes separated by 0x1e; fewer
//     leave the placeholder) written and read back gives every code that fits
//     and is not the placeholder; the others read back as the placeholder.
// CR, LF and CR LF all end a line, so no code read from a file holds CR or
// LF: every code read fits the layout and property 2 covers all of them.
#include <array>
#include <cstdint>
#include <string>

#include "code_format.h"
#include "fuzz_input.h"

using namespace irlpt;
using irlpt::fuzz::Fail;

namespace {

using Table = std::array<Code, kChannels>;

Table Placeholders() {
  Table t;
  t.fill(kPlaceholderCode);
  return t;
}

Table Read(const std::string& file, int* i) {
  CodesRead read = ReadCodes(file);
  *i = read.lastChannel;
  return std::move(read.codes);
}

// What a table should read back as after FormatCodeFile.
Table Survivors(const Table& t) {
  Table out = Placeholders();
  for (int k = 0; k < kChannels; ++k)
    if (t[k] != kPlaceholderCode && CodeFitsFile(t[k])) out[k] = t[k];
  return out;
}

void ExpectRoundTrip(const Table& table, const char* what) {
  const std::string file = FormatCodeFile(table);
  int i = -1;
  const Table back = Read(file, &i);
  const Table want = Survivors(table);
  for (int k = 0; k < kChannels; ++k)
    if (back[k] != want[k])
      Fail(std::string(what) + ": channel " + std::to_string(k) + " wrote \"" + table[k] +
           "\" and read back \"" + back[k] + "\"");
  // the file holds exactly one line per surviving code, each as FormatCodeLine makes it
  std::string lines;
  for (int k = 0; k < kChannels; ++k)
    if (want[k] != kPlaceholderCode) lines += FormatCodeLine(k, table[k]);
  if (lines != file) Fail(std::string(what) + ": file is not the lines of its codes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // 1. arbitrary bytes as a file
  int i = -1;
  const Table read = Read(bytes, &i);
  if (i < -1 || i >= kChannels) Fail("i left outside 0-7: " + std::to_string(i));
  for (int k = 0; k < kChannels; ++k)
    if (!CodeFitsFile(read[k])) Fail("a code read from a file holds CR or LF");

  // 2. read, write, read again
  ExpectRoundTrip(read, "re-read");

  // 3. a table from the input
  Table built = Placeholders();
  std::size_t from = 0;
  for (int k = 0; k < kChannels && from <= bytes.size(); ++k) {
    std::size_t to = bytes.find('\x1e', from);
    if (to == std::string::npos) to = bytes.size();
    built[k] = bytes.substr(from, to - from);
    from = to + 1;
  }
  ExpectRoundTrip(built, "built");

  // every line the writer makes parses back to its channel and code
  for (int k = 0; k < kChannels; ++k) {
    if (!CodeFitsFile(built[k])) continue;
    std::string line = FormatCodeLine(k, built[k]);
    line.resize(line.size() - 2);  // CR LF
    auto parsed = ParseCodeLine(line);
    if (!parsed || parsed->channel != k || parsed->code != built[k])
      Fail("FormatCodeLine(" + std::to_string(k) + ") does not parse back");
  }
  return 0;
}
