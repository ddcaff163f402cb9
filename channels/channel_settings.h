// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kanali.ini: optional settings per line, beside diode.dat. The user writes
// it; the program only reads it, at start-up and again on SIGHUP
// (Engine::reload, which takes the whole file or, with any mistake, none).
//
//   ; a comment (a line whose first non-blank character is ; or #)
//   [D3]
//   name=Garažna vrata
//   mode=pulse          toggle (default) | pulse | on | off
//   pulse_ms=300        50-60000, default 500
//   start=last          off (default) | on | last
//   codes=KD5E,\x1bA\,B more codes for the line, comma-separated
//   off_codes=KD6E      codes that switch the line off whatever its mode (with
//                       mode=on: one button switches on, another off)
//   hold_codes=KD7E     codes that act on the line (by its mode) only when held
//                       for hold_ms (a long press)
//   interlock=blinds    the line's interlock group: at most one of its lines is
//                       on at any moment (a name of letters, digits, _ - .)
//   interlock_ms=500    the group's dead time between one line off and another
//                       on, 0-10000, default 0 (the largest of its lines wins)
//
//   [names]
//   KD5E=Play           a name for a code, for people (Home Assistant's trigger,
//                       the page, <prefix>/received); the code is written as in
//                       codes= (escapes below); a '=' in it is written \x3d, and
//                       a first [, ; or # as \x5b, \x3b, \x23
//   [general]           what counts for every line
//   hold_ms=600         how long a code must repeat to be a long press,
//                       100-10000, default 600
//
// mode=hold is a pulse line that is on while its code is held: on at the long
// press, off when the repeats stop, never longer than pulse_ms.
//
// Lines end in LF, CR LF or a bare CR. Groups are [D0] ... [D7], [names] and
// [general]; keys and values are case-sensitive; a key given again replaces the earlier value.
// Spaces and tabs around a key, a value and each code of `codes` and
// `off_codes` are dropped. The codes
// take C-style escapes, so that any byte can be written:
//   \\  a backslash       \,  a comma            \xHH  the byte 0xHH (two hex digits)
//   \n  LF                \r  CR                 \t    tab
// Any other escape is a mistake (no octal, no \0: write \x00). A space at
// either end of a code is written \x20.
//
// The file is untrusted: any bytes, refused whole above 1 MiB. Each bad
// setting gives one message naming the file, the line, the group, the key
// and what was expected; that key keeps its default, nothing else changes.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "channel_table.h"

namespace irlpt {

inline constexpr const char* kChannelSettingsFileName = "kanali.ini";
inline constexpr std::size_t kChannelSettingsMaxSize = 1024 * 1024;
inline constexpr int kPulseMsDefault = 500, kPulseMsMin = 50, kPulseMsMax = 60000;
// Beyond this many, bad settings are counted in one last message.
inline constexpr std::size_t kChannelSettingsMaxMessages = 20;
inline constexpr int kInterlockMsMax = 10000;
inline constexpr std::size_t kInterlockNameMax = 32;
inline constexpr int kHoldMsDefault = 600, kHoldMsMin = 100, kHoldMsMax = 10000;

// What a matched code does to its line.
enum class LineMode { Toggle, Pulse, On, Off, Hold };
// Each mode's word in mode= (and wherever a mode is named, as the web API).
inline constexpr std::pair<std::string_view, LineMode> kLineModeWords[] = {
    {"toggle", LineMode::Toggle},
    {"pulse", LineMode::Pulse},
    {"on", LineMode::On},
    {"off", LineMode::Off},
    {"hold", LineMode::Hold}};
inline constexpr std::string_view LineModeWord(LineMode mode) {
  for (auto [word, m] : kLineModeWords)
    if (m == mode) return word;
  return "toggle";
}
// The line's state right after start-up.
enum class StartState { Off, On, Last };

struct ChannelSetting {
  std::string name;  // UTF-8 as written; empty: none
  LineMode mode = LineMode::Toggle;
  int pulseMs = kPulseMsDefault;
  StartState start = StartState::Off;
  std::vector<Code> codes;      // matched as the learned code is
  std::vector<Code> offCodes;   // switch the line off, whatever its mode
  std::vector<Code> holdCodes;  // act on the line only on a long press
  std::string interlock;        // the line's interlock group; empty: none
  int interlockMs = 0;          // the group's dead time (the largest of its lines)

  bool operator==(const ChannelSetting&) const = default;
};

// The codes' names of [names]: a code (as it arrives) and its name (UTF-8 as
// written, never empty). A code named twice keeps the later name.
using CodeNames = std::map<Code, std::string>;

// The whole file: each line's settings (settings[k]), the codes' names and
// [general].
struct ChannelSettings : std::array<ChannelSetting, kChannels> {
  CodeNames codeNames;
  int holdMs = kHoldMsDefault;
  bool holdMsGiven = false;  // hold_ms= written (a long press is looked for)

  bool operator==(const ChannelSettings&) const = default;
  // Whether anything here asks for long presses to be told apart.
  bool wantsHold() const {
    if (holdMsGiven) return true;
    for (const ChannelSetting& s : *this)
      if (s.mode == LineMode::Hold || !s.holdCodes.empty()) return true;
    return false;
  }
};

// One code written with the escapes above. On a bad escape: nullopt and
// `error` says which (Croatian, UTF-8).
std::optional<Code> UnescapeCode(std::string_view text, std::string* error);

// The value of `codes=`: comma-separated escaped codes. An empty value is no
// code; an empty code between commas is a mistake.
std::optional<std::vector<Code>> ParseCodeList(std::string_view value, std::string* error);

// The file's text. `where` names the file in messages; every message is
// appended to `messages` (Croatian, UTF-8).
ChannelSettings ParseChannelSettings(std::string_view text, const std::string& where,
                                     std::vector<std::string>& messages);

// kanali.ini in the folder of the code file.
std::filesystem::path ChannelSettingsPath(const std::filesystem::path& codeFile);

// Reads the file. Missing: the defaults and no message. Unreadable, not a
// regular file or too big: the defaults and one message.
ChannelSettings ReadChannelSettings(const std::filesystem::path& path,
                                    std::vector<std::string>& messages);

}  // namespace irlpt
