// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote_options.h"

#include "command_line.h"
#include "keys.h"
#include "translated.h"

#include <string_view>

#ifndef IRLPT_VERSION
#define IRLPT_VERSION "0"
#endif

namespace irlpt::remote {
namespace {

// The options, each applied to `o`.
std::vector<CommandLineOption> table(Options& o) {
  return {
      {"--link", IRLPT_NOOP("CommandLine", "PUTANJA"),
       IRLPT_NOOP("CommandLine",
                  "napravi simboličku vezu PUTANJA na uređaj; ako PUTANJA već postoji (i kao "
                  "veza), program ništa ne mijenja i završava; pri izlasku se veza briše"),
       [&o](const std::string& v) {
         o.link = v;
         return NotEmpty(v, "--link");
       }},
      {"--press", IRLPT_NOOP("CommandLine", "TIPKE"),
       IRLPT_NOOP("CommandLine",
                  "pritisni redom navedene tipke (razmak 500 ms) čim program otvori uređaj, pa "
                  "nastavi raditi"),
       [&o](const std::string& v) {
         if (v.empty()) return NotEmpty(v, "--press");
         for (std::size_t start = 0;;) {
           const std::size_t comma = v.find(',', start);
           const std::string name = v.substr(start, comma - start);
           if (!findKey(name))
             return Filled(Translated("Remote", "nepoznata tipka: \"%1\""), {name});
           o.press.push_back(name);
           if (comma == std::string::npos) return std::string();
           start = comma + 1;
         }
       }},
      {"--no-window", "",
       IRLPT_NOOP("CommandLine",
                  "bez prozora i bez zaslona (npr. preko ssh): tipke 0-9 čitaju se sa "
                  "standardnog ulaza, s terminala bez jeke i bez uređivanja retka (držana "
                  "tipka ponavlja svoj kod); q ili Ctrl+C završava program"),
       [&o](const std::string&) {
         o.noWindow = true;
         return std::string();
       }},
      LanguageChoice(),
  };
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  const ParsedArguments parsed = ParseArguments(args, table(o), {"-v", {}, "-V"});
  if (!parsed.error.empty()) {
    Options e;
    e.action = Options::Action::Error;
    e.error = parsed.error;
    return e;
  }
  if (parsed.help)
    o.action = Options::Action::Help;
  else if (parsed.version)
    o.action = Options::Action::Version;
  return o;
}

std::string usageText() {
  Options unused;
  std::string keys;
  for (const Key& k : kKeys) {
    if (!keys.empty()) keys += ", ";
    keys += k.name;
  }
  return Translated("Remote",
                    "Uporaba: irlpt-remote [--link PUTANJA] [--press TIPKA[,TIPKA...]]\n"
                    "                      [--no-window] [--language hr|en]\n"
                    "\n"
                    "Virtualni IR daljinski upravljač za irlpt. Otvara pseudoterminal i na\n"
                    "njemu glumi prijemnik: svaki pritisak tipke šalje njezin kod brzinom\n"
                    "2400 bauda (8N1), a držana tipka ponavlja kod svakih 110 ms.\n"
                    "Putanja uređaja ispisuje se kao jedan redak na standardni izlaz.\n"
                    "\n"
                    "Opcije:\n") +
         OptionsHelp(table(unused), 20, "-v") +
         Filled(Translated("Remote",
                           "\n"
                           "Tipke: %1\n"
                           "\n"
                           "Izlazni kodovi: 0 u redu, 1 greška, 2 pogrešna uporaba.\n"),
                {keys});
}

std::string versionText() { return std::string("irlpt-remote ") + IRLPT_VERSION + "\n"; }

}  // namespace irlpt::remote
