#include "options.h"

#include <functional>
#include <string_view>

#ifndef IRLPT_VERSION
#define IRLPT_VERSION "0"
#endif

namespace irlpt {
namespace {

// One option of the table: its name, the name of its value (empty for a
// flag), its help line, and what it does with the value; a non-empty return
// is the error.
struct Option {
  std::string_view name;
  std::string_view valueName;
  std::string_view help;
  std::function<std::string(Options&, const std::string&)> apply;
};

std::string NotEmpty(const std::string& value, std::string_view option) {
  return value.empty() ? "opcija " + std::string(option) + " traži vrijednost" : std::string();
}

const std::vector<Option>& Table() {
  static const std::vector<Option> table = {
      {"--serial", "UREĐAJ", "serijski uređaj IR prijemnika (zadano /dev/ttyS0)",
       [](Options& o, const std::string& v) {
         o.serial = v;
         o.serialGiven = true;
         return NotEmpty(v, "--serial");
       }},
      {"--lirc", "UTIČNICA",
       "tipke dekodira lircd, s njegove utičnice (umjesto\n"
       "serijskog prijemnika); \"default\": utičnica iz\n"
       "LIRC_SOCKET_PATH, inače /run/lirc/lircd",
       [](Options& o, const std::string& v) {
         o.lirc = v;
         return NotEmpty(v, "--lirc");
       }},
      {"--lirc-repeats", "",
       "uz --lirc: i ponavljanja držane tipke prebacuju liniju",
       [](Options& o, const std::string&) {
         o.lircRepeats = true;
         return std::string();
       }},
      {"--parallel", "UREĐAJ",
       "paralelni port: uređaj ppdev (npr. /dev/parport0) ili \"sim\" za\n"
       "simulirani port (zadano: port na adresi 0x378)",
       [](Options& o, const std::string& v) {
         o.parallel = v;
         return NotEmpty(v, "--parallel");
       }},
      {"--parallel-trace", "DATOTEKA", "svaki poziv porta dopisuje se kao redak u DATOTEKU",
       [](Options& o, const std::string& v) {
         o.trace = v;
         return NotEmpty(v, "--parallel-trace");
       }},
  };
  return table;
}

bool IsQtOptionWithValue(std::string_view a) {
  return a == "-platform" || a == "-display" || a == "-style" || a == "-geometry";
}

CommandLine Error(std::string text) {
  CommandLine c;
  c.action = CommandLine::Action::Error;
  c.error = std::move(text);
  return c;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  bool help = false, version = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      help = true;
      continue;
    }
    if (a == "-v" || a == "--version") {
      version = true;
      continue;
    }
    if (IsQtOptionWithValue(a)) {
      if (i + 1 >= args.size()) return Error("opcija " + a + " traži vrijednost");
      ++i;
      continue;
    }
    if (!a.starts_with("-"))
      return Error("suvišan argument \"" + a + "\": program prima samo opcije");
    const std::size_t eq = a.find('=');
    const std::string_view name = std::string_view(a).substr(0, eq);
    const Option* option = nullptr;
    for (const Option& o : Table())
      if (o.name == name) option = &o;
    if (!option) return Error("nepoznata opcija: " + std::string(name));
    std::string value;
    if (option->valueName.empty()) {
      if (eq != std::string::npos)
        return Error("opcija " + std::string(name) + " ne prima vrijednost");
    } else if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return Error("opcija " + std::string(name) + " traži vrijednost (" +
                   std::string(option->valueName) + ")");
    }
    if (std::string err = option->apply(c.options, value); !err.empty()) return Error(err);
  }
  if (!c.options.lirc.empty() && c.options.serialGiven)
    return Error("opcije --lirc i --serial isključuju se: tipke dolaze ili od lircd ili sa "
                 "serijskog prijemnika, navedite samo jednu");
  if (c.options.lircRepeats && c.options.lirc.empty())
    return Error("opcija --lirc-repeats vrijedi samo uz --lirc UTIČNICA");
  if (help)
    c.action = CommandLine::Action::Help;
  else if (version)
    c.action = CommandLine::Action::Version;
  return c;
}

std::string HelpText() {
  std::string text =
      "Uporaba: irlpt [opcije]\n"
      "\n"
      "Upravljanje linijama D0-D7 paralelnog porta IR daljinskim upravljačem.\n"
      "\n"
      "Opcije:\n";
  auto add = [&](std::string left, std::string_view help) {
    constexpr std::size_t kColumn = 30;
    left = "  " + left;
    std::size_t width = 0;  // characters, not UTF-8 bytes
    for (unsigned char ch : left) width += (ch & 0xC0) != 0x80;
    left.append(width < kColumn ? kColumn - width : 1, ' ');
    std::size_t start = 0;
    for (;;) {
      const std::size_t nl = help.find('\n', start);
      text += (start == 0 ? left : std::string(kColumn, ' '));
      text += help.substr(start, nl == std::string_view::npos ? nl : nl - start);
      text += '\n';
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
  };
  for (const Option& o : Table())
    add(std::string(o.name) + (o.valueName.empty() ? "" : " " + std::string(o.valueName)),
        o.help);
  add("-h, --help", "prikaži ovu pomoć");
  add("-v, --version", "prikaži inačicu");
  text += "\nIzlazni kodovi: 0 u redu, 2 pogrešna uporaba.\n";
  return text;
}

std::string VersionText() { return std::string("irlpt ") + IRLPT_VERSION + "\n"; }

}  // namespace irlpt
