// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// stanje.dat: the states of the eight lines, kept across runs for the lines
// whose start state is `last`. Beside diode.dat; one line:
//
//   01001000 12
//
// eight digits 0/1 for D0 ... D7, a space, the same byte in two hex digits
// (bit k = Dk), LF. Anything else is a damaged file. The file is replaced
// atomically at every store (LineStateKeeper stores a little after the
// changes), so a crash leaves the old or the new state.
// A symbolic link at its place is written through, as diode.dat is; a FIFO
// or a device, in its place or through a link, is never written.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "channel_table.h"
#include "file_io.h"

namespace irlpt {

inline constexpr const char* kLineStateFileName = "stanje.dat";

using LineStates = std::array<bool, kChannels>;

std::string FormatLineStates(const LineStates& states);
// nullopt for anything FormatLineStates does not write.
std::optional<LineStates> ParseLineStates(std::string_view text);

class LineStateFile {
 public:
  enum class ReadStatus { Loaded, Missing, Damaged };

  explicit LineStateFile(std::filesystem::path path);
  // stanje.dat in the folder of the code file.
  static std::filesystem::path Beside(const std::filesystem::path& codeFile);

  const std::filesystem::path& path() const { return path_; }

  // Missing and Damaged leave `states` all off; `message` is set for Damaged.
  // A FIFO or a device in the file's place (or at the end of its link) is
  // Damaged too, said once here: Store never writes over it.
  ReadStatus Read(LineStates& states, std::string* message);
  // Replaces the file. The first failure after a success gives a message,
  // the ones after it none (a line can change many times a minute).
  bool Store(const LineStates& states, std::string* message);

 private:
  // What is said of a FIFO or device at the file's place.
  std::string NotAFileText(const LinkTarget& target) const;

  std::filesystem::path path_;
  bool failing_ = false;
};

}  // namespace irlpt
