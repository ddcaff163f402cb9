#include "options.h"

#include "keys.h"

#include <string_view>

#ifndef IRLPT_VERSION
#define IRLPT_VERSION "0"
#endif

namespace irlpt::remote {

namespace {

bool isQtOptionWithValue(std::string_view a) {
  return a == "-platform" || a == "-display" || a == "-style" || a == "-geometry";
}

Options error(std::string message) {
  Options o;
  o.action = Options::Action::Error;
  o.error = std::move(message);
  return o;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  bool help = false, version = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // "--opt VALUE" or "--opt=VALUE"
    auto value = [&](std::string_view opt, std::string& out) -> int {
      if (a == opt) {
        if (i + 1 >= args.size()) return -1;
        out = args[++i];
        return 1;
      }
      if (a.size() > opt.size() && a.starts_with(opt) && a[opt.size()] == '=') {
        out = std::string(a.substr(opt.size() + 1));
        return 1;
      }
      return 0;
    };
    std::string v;
    if (a == "-h" || a == "--help") {
      help = true;
    } else if (a == "-V" || a == "--version") {
      version = true;
    } else if (int r = value("--link", v); r != 0) {
      if (r < 0 || v.empty()) return error("opciji --link nedostaje putanja");
      o.link = v;
    } else if (int r = value("--press", v); r != 0) {
      if (r < 0 || v.empty()) return error("opciji --press nedostaju tipke");
      std::size_t start = 0;
      for (;;) {
        const std::size_t comma = v.find(',', start);
        const std::string name = v.substr(start, comma - start);
        if (!findKey(name)) return error("nepoznata tipka: \"" + name + "\"");
        o.press.push_back(name);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (isQtOptionWithValue(a)) {
      if (i + 1 >= args.size()) return error("opciji " + args[i] + " nedostaje vrijednost");
      ++i;
    } else {
      return error("nepoznata opcija: " + args[i]);
    }
  }
  if (help)
    o.action = Options::Action::Help;
  else if (version)
    o.action = Options::Action::Version;
  return o;
}

std::string usageText() {
  std::string keys;
  for (const Key& k : kKeys) {
    if (!keys.empty()) keys += ", ";
    keys += k.name;
  }
  return "Uporaba: irlpt-remote [--link PUTANJA] [--press TIPKA[,TIPKA...]]\n"
         "\n"
         "Virtualni IR daljinski upravljač za irlpt. Otvara pseudoterminal i na\n"
         "njemu glumi prijemnik: svaki pritisak tipke šalje njezin kod brzinom\n"
         "2400 bauda (8N1), a držana tipka ponavlja kod svakih 110 ms.\n"
         "Putanja uređaja ispisuje se kao jedan redak na standardni izlaz.\n"
         "\n"
         "Opcije:\n"
         "  --link PUTANJA    napravi simboličku vezu PUTANJA na uređaj; ako PUTANJA\n"
         "                    već postoji (i kao veza), program ništa ne mijenja i\n"
         "                    završava; pri izlasku se veza briše\n"
         "  --press TIPKE     pritisni redom navedene tipke (razmak 500 ms) čim\n"
         "                    program otvori uređaj, pa nastavi raditi\n"
         "  -h, --help        prikaži ovu pomoć\n"
         "  -V, --version     prikaži inačicu\n"
         "\n"
         "Tipke: " +
         keys +
         "\n"
         "\n"
         "Izlazni kodovi: 0 u redu, 1 greška, 2 pogrešna uporaba.\n";
}

std::string versionText() { return std::string("irlpt-remote ") + IRLPT_VERSION + "\n"; }

}  // namespace irlpt::remote
