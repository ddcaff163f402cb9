// SPDX-License-Identifier: GPL-3.0-or-later
#include "channel_settings.h"

#include <cctype>
#include <charconv>

#include "file_io.h"
#include "system_reason.h"
#include "translated.h"

namespace irlpt {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Text from the file as it may appear inside a message: control bytes as
// \xHH, and cut short, so that a hostile file cannot fill the screen.
std::string Quote(std::string_view s) {
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  for (std::size_t n = 0; n < s.size() && n < kShown; ++n) {
    const auto c = static_cast<unsigned char>(s[n]);
    if (c < 0x20 || c == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > kShown) out += "…";
  return out + "\"";
}

std::string EscapesExpected() {
  return Translated("ChannelSettings",
                    "očekuje se \\\\, \\, (zarez), \\xHH (dvije heksadecimalne znamenke), \\n, "
                    "\\r ili \\t");
}

// Collects the messages of one file, each naming the file and line, and
// counts those past the limit.
class Report {
 public:
  Report(const std::string& where, std::vector<std::string>& messages)
      : where_(where), messages_(messages) {}
  ~Report() {
    if (dropped_ > 0)
      messages_.push_back(Filled(Translated("ChannelSettings",
                                            "Postavke kanala %1: još %2 pogrešaka nije prikazano; "
                                            "popravite gornje pa ponovno pokrenite program."),
                                 {where_, std::to_string(dropped_)}));
  }
  void say(std::size_t line, const std::string& text) {
    if (shown_ == kChannelSettingsMaxMessages) {
      ++dropped_;
      return;
    }
    ++shown_;
    messages_.push_back(Filled(Translated("ChannelSettings", "Postavke kanala %1, redak %2, %3"),
                               {where_, std::to_string(line), text}));
  }

 private:
  const std::string& where_;
  std::vector<std::string>& messages_;
  std::size_t shown_ = 0, dropped_ = 0;
};

std::string DefaultText(const ChannelSetting& d, std::string_view key) {
  if (key == "mode") return "toggle";
  if (key == "start") return "off";
  if (key == "pulse_ms") return std::to_string(d.pulseMs);
  if (key == "interlock_ms") return std::to_string(d.interlockMs);
  if (key == "interlock") return Translated("ChannelSettings", "bez blokade");
  return Translated("ChannelSettings", "bez dodatnih kodova");
}

// A whole number of milliseconds from `min` to `max`, else nullopt.
std::optional<int> Milliseconds(std::string_view value, int min, int max) {
  int ms = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
  const bool whole = !value.empty() && value.front() != '-' && ec == std::errc() &&
                     end == value.data() + value.size();
  if (!whole || ms < min || ms > max) return std::nullopt;
  return ms;
}

std::string MillisecondsExpected(std::string_view value, int min, int max) {
  return Filled(Translated("ChannelSettings",
                           "%1 nije dopušteno; očekuje se cijeli broj milisekundi od %2 do %3"),
                {Quote(value), std::to_string(min), std::to_string(max)});
}

bool InterlockName(std::string_view name) {
  if (name.empty() || name.size() > kInterlockNameMax) return false;
  for (const char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
      return false;
  return true;
}
// The group of the codes' names, and its number in the reader.
constexpr std::string_view kNamesGroup = "names";
constexpr int kNames = -2;

}  // namespace

std::optional<Code> UnescapeCode(std::string_view text, std::string* error) {
  Code out;
  for (std::size_t n = 0; n < text.size(); ++n) {
    if (text[n] != '\\') {
      out += text[n];
      continue;
    }
    if (n + 1 == text.size()) {
      if (error)
        *error = Filled(Translated("ChannelSettings", "kosa crta \\ na kraju koda; %1"),
                        {EscapesExpected()});
      return std::nullopt;
    }
    const char e = text[++n];
    switch (e) {
      case '\\':
        out += '\\';
        break;
      case ',':
        out += ',';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        const int hi = n + 1 < text.size() ? HexDigit(text[n + 1]) : -1;
        const int lo = n + 2 < text.size() ? HexDigit(text[n + 2]) : -1;
        if (hi < 0 || lo < 0) {
          if (error)
            *error = Filled(Translated("ChannelSettings", "nepotpun slijed %1; %2"),
                            {Quote(text.substr(n - 1, 4)), EscapesExpected()});
          return std::nullopt;
        }
        out += static_cast<char>(hi * 16 + lo);
        n += 2;
        break;
      }
      default:
        if (error)
          *error = Filled(Translated("ChannelSettings", "nepoznat slijed %1; %2"),
                          {Quote(text.substr(n - 1, 2)), EscapesExpected()});
        return std::nullopt;
    }
  }
  return out;
}

std::optional<std::vector<Code>> ParseCodeList(std::string_view value, std::string* error) {
  std::vector<Code> codes;
  if (TrimBlanks(value).empty()) return codes;
  std::size_t start = 0;
  for (std::size_t n = 0;; ++n) {
    if (n < value.size() && value[n] == '\\') {
      ++n;  // the escaped character is never a separator
      continue;
    }
    if (n < value.size() && value[n] != ',') continue;
    const std::string_view item = TrimBlanks(value.substr(start, n - start));
    if (item.empty()) {
      if (error)
        *error = Translated("ChannelSettings",
                            "prazan kod (dva zareza zaredom ili zarez na početku ili kraju); "
                            "očekuju se kodovi odvojeni zarezom");
      return std::nullopt;
    }
    std::optional<Code> code = UnescapeCode(item, error);
    if (!code) return std::nullopt;
    codes.push_back(std::move(*code));
    if (n >= value.size()) break;
    start = n + 1;
  }
  return codes;
}

namespace {

// One line of [names]: the code as codes= writes it, and its name.
template <typename Bad>
void NameCode(std::string_view written, std::string_view name, CodeNames& names, Bad bad) {
  if (written.empty())
    return bad(Translated("ChannelSettings",
                          "nema koda ispred znaka =; očekuje se KOD=ime, npr. KD5E=Play"));
  std::string error;
  std::optional<Code> code = UnescapeCode(written, &error);
  if (!code) return bad(error);
  if (name.empty())
    return bad(Translated("ChannelSettings", "prazno ime; očekuje se KOD=ime, npr. KD5E=Play"));
  names[std::move(*code)] = std::string(name);
}

}  // namespace

ChannelSettings ParseChannelSettings(std::string_view text, const std::string& where,
                                     std::vector<std::string>& messages) {
  ChannelSettings settings{};
  const ChannelSetting defaults{};
  Report report(where, messages);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte-order mark

  constexpr int kGeneral = kChannels;  // [general]
  // The line being set, -1 before any group, kNames in [names], kGeneral in [general].
  int group = -1;
  bool ignoredGroup = false;  // inside a group that names no line
  std::size_t lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    // LF, CR LF and a bare CR (old editors) each end a line, as in diode.dat.
    const std::size_t eol = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, eol);
    std::size_t ending = eol == std::string_view::npos ? 0 : 1;
    if (ending && text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n') ending = 2;
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + ending);
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;

    if (line.front() == '[') {
      const std::string_view name =
          line.back() == ']' ? TrimBlanks(line.substr(1, line.size() - 2)) : std::string_view();
      if (name.size() == 2 && name[0] == 'D' && name[1] >= '0' && name[1] <= '7') {
        group = name[1] - '0';
        ignoredGroup = false;
      } else if (name == "general") {
        group = kGeneral;
        ignoredGroup = false;
      } else if (name == kNamesGroup) {
        group = kNames;
        ignoredGroup = false;
      } else {
        report.say(lineNo,
                   Filled(Translated("ChannelSettings",
                                     "nepoznata skupina %1; očekuje se [D0], [D1], … [D7] ili "
                                     "[names]. Postavke u njoj se zanemaruju."),
                          {Quote(line)}));
        group = -1;
        ignoredGroup = true;
      }
      continue;
    }

    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      report.say(lineNo, Filled(Translated("ChannelSettings",
                                           "%1 nije ni [skupina] ni ključ=vrijednost; zanemaruje "
                                           "se."),
                                {Quote(line)}));
      continue;
    }
    const std::string_view key = TrimBlanks(line.substr(0, eq));
    const std::string_view value = TrimBlanks(line.substr(eq + 1));
    if (ignoredGroup) continue;  // said once for the group
    if (group == kNames) {
      NameCode(key, value, settings.codeNames, [&](const std::string& what) {
        report.say(lineNo, Filled(Translated("ChannelSettings",
                                             "[names] %1: %2. Taj kod ostaje bez imena."),
                                  {Quote(key), what}));
      });
      continue;
    }
    if (group < 0) {
      report.say(lineNo, Filled(Translated("ChannelSettings",
                                           "postavka %1 stoji prije prve skupine; očekuje se "
                                           "najprije [D0] … [D7]. Zanemaruje se."),
                                {Quote(key)}));
      continue;
    }
    if (group == kGeneral) {
      if (key != "hold_ms") {
        report.say(lineNo, Filled(Translated("ChannelSettings",
                                             "[general] nepoznata postavka %1; očekuje se "
                                             "hold_ms. Zanemaruje se."),
                                  {Quote(key)}));
      } else if (const std::optional<int> ms = Milliseconds(value, kHoldMsMin, kHoldMsMax)) {
        settings.holdMs = *ms;
        settings.holdMsGiven = true;
      } else {
        report.say(lineNo, Filled(Translated("ChannelSettings",
                                             "[general] hold_ms: %1. Vrijedi zadano (%2)."),
                                  {MillisecondsExpected(value, kHoldMsMin, kHoldMsMax),
                                   std::to_string(kHoldMsDefault)}));
      }
      continue;
    }
    ChannelSetting& s = settings[group];
    auto bad = [&](const std::string& what) {
      report.say(lineNo,
                 Filled(Translated("ChannelSettings", "[D%1] %2: %3. D%1 zadržava zadano (%4)."),
                        {std::to_string(group), key, what, DefaultText(defaults, key)}));
    };

    static constexpr std::string_view kKeys[] = {"name",       "mode",      "pulse_ms",
                                                 "start",      "codes",     "off_codes",
                                                 "hold_codes", "interlock", "interlock_ms"};
    bool known = false;
    for (std::string_view k : kKeys) known = known || k == key;
    if (!known) {
      report.say(lineNo, Filled(Translated("ChannelSettings",
                                           "[D%1] nepoznata postavka %2; očekuje se name, mode, "
                                           "pulse_ms, start, codes, off_codes, hold_codes, "
                                           "interlock ili interlock_ms. Zanemaruje se."),
                                {std::to_string(group), Quote(key)}));
      continue;
    }
    if (key == "name") {
      s.name = std::string(value);
    } else if (key == "mode") {
      s.mode = defaults.mode;
      bool found = false;
      for (auto [word, mode] : kLineModeWords)
        if (word == value) s.mode = mode, found = true;
      if (!found)
        bad(Filled(Translated("ChannelSettings",
                              "nepoznat način %1; očekuje se toggle, pulse, on, off ili hold"),
                   {Quote(value)}));
    } else if (key == "start") {
      static constexpr std::pair<std::string_view, StartState> kStarts[] = {
          {"off", StartState::Off}, {"on", StartState::On}, {"last", StartState::Last}};
      s.start = defaults.start;
      bool found = false;
      for (auto [word, start] : kStarts)
        if (word == value) s.start = start, found = true;
      if (!found)
        bad(Filled(Translated("ChannelSettings",
                              "nepoznato početno stanje %1; očekuje se off, on ili last"),
                   {Quote(value)}));
    } else if (key == "pulse_ms" || key == "interlock_ms") {
      const bool pulse = key == "pulse_ms";
      int& ms = pulse ? s.pulseMs : s.interlockMs;
      ms = pulse ? defaults.pulseMs : defaults.interlockMs;
      const int min = pulse ? kPulseMsMin : 0, max = pulse ? kPulseMsMax : kInterlockMsMax;
      if (const std::optional<int> given = Milliseconds(value, min, max))
        ms = *given;
      else
        bad(MillisecondsExpected(value, min, max));
    } else if (key == "interlock") {
      s.interlock.clear();
      if (InterlockName(value))
        s.interlock = std::string(value);
      else
        bad(Filled(Translated("ChannelSettings",
                              "%1 nije ime skupine blokade; očekuje se do %2 slova, znamenki "
                              "ili _ - ."),
                   {Quote(value), std::to_string(kInterlockNameMax)}));
    } else {  // codes, off_codes, hold_codes
      std::vector<Code>& list = key == "codes"       ? s.codes
                                : key == "off_codes" ? s.offCodes
                                                     : s.holdCodes;
      list.clear();
      std::string error;
      if (std::optional<std::vector<Code>> codes = ParseCodeList(value, &error))
        list = std::move(*codes);
      else
        bad(error);
    }
  }
  return settings;
}

std::filesystem::path ChannelSettingsPath(const std::filesystem::path& codeFile) {
  return codeFile.parent_path() / kChannelSettingsFileName;
}

ChannelSettings ReadChannelSettings(const std::filesystem::path& path,
                                    std::vector<std::string>& messages) {
  std::string content;
  int err = 0;
  switch (ReadRegularFile(path, kChannelSettingsMaxSize, content, err)) {
    case FileReadStatus::Missing:
      return {};
    case FileReadStatus::NotRegular:
      messages.push_back(Filled(Translated("ChannelSettings",
                                           "Postavke kanala %1 nisu obična datoteka, pa se ne "
                                           "čitaju. Svi kanali imaju zadane postavke. Maknite to "
                                           "što stoji na njezinu mjestu."),
                                {path.string()}));
      return {};
    case FileReadStatus::TooBig:
      messages.push_back(Filled(Translated("ChannelSettings",
                                           "Postavke kanala %1 veće su od 1 MiB, pa se ne čitaju. "
                                           "Svi kanali imaju zadane postavke. Takva datoteka ne "
                                           "može biti ispravna: provjerite je."),
                                {path.string()}));
      return {};
    case FileReadStatus::Failed:
      messages.push_back(Filled(Translated("ChannelSettings",
                                           "Postavke kanala %1 ne mogu se pročitati (%2). Svi "
                                           "kanali imaju zadane postavke. Popravite dozvole "
                                           "(chmod u+r) pa ponovno pokrenite program."),
                                {path.string(), SystemReason(err)}));
      return {};
    case FileReadStatus::Read:
      break;
  }
  return ParseChannelSettings(content, path.string(), messages);
}

}  // namespace irlpt
