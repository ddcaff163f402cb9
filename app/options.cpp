#include "options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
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

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// DEVICE[:N]. A device path may hold colons itself (/dev/serial/by-path/...),
// so only digits after the last one are the number of relays.
std::string ParseRelayBoard(Options& o, const std::string& v) {
  const std::size_t colon = v.rfind(':');
  std::string device = v;
  if (colon != std::string::npos && AllDigits(std::string_view(v).substr(colon + 1))) {
    device = v.substr(0, colon);
    const std::string n = v.substr(colon + 1);
    if (n != "1" && n != "2" && n != "4" && n != "8")
      return "opcija --relay-board: broj releja \"" + n + "\" nije 1, 2, 4 ni 8";
    o.relays = n[0] - '0';
  } else if (colon != std::string::npos && colon + 1 == v.size()) {
    return "opcija --relay-board: iza dvotočke nedostaje broj releja (1, 2, 4 ili 8)";
  } else {
    o.relays = 8;  // a second --relay-board without N: its own default, not the first one's N
  }
  if (device.empty())
    return "opcija --relay-board traži uređaj (npr. --relay-board /dev/ttyUSB0 ili "
           "/dev/ttyUSB0:4)";
  o.relayBoard = device;
  return {};
}

// CHIP:O0,O1,...: 1 to 8 distinct line offsets, for D0, D1, ...
std::string ParseGpio(Options& o, const std::string& v) {
  const std::size_t colon = v.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == v.size())
    return "opcija --gpio traži ČIP:LINIJE (npr. --gpio gpiochip0:17,27,22)";
  std::vector<unsigned> offsets;
  std::string_view rest = std::string_view(v).substr(colon + 1);
  for (;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    unsigned offset = 0;
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), offset);
    if (AllDigits(item) && ec == std::errc::result_out_of_range)
      return "opcija --gpio: broj linije \"" + std::string(item) +
             "\" je prevelik (GPIO čip ima najviše nekoliko stotina linija)";
    if (!AllDigits(item) || ec != std::errc() || end != item.data() + item.size())
      return "opcija --gpio: \"" + std::string(item) +
             "\" nije broj linije (brojevi linija su cijeli brojevi od 0 naviše)";
    if (std::find(offsets.begin(), offsets.end(), offset) != offsets.end())
      return "opcija --gpio: linija " + std::to_string(offset) + " navedena je dvaput";
    offsets.push_back(offset);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (offsets.size() > 8)
    return "opcija --gpio: najviše 8 linija (za D0-D7), zadano ih je " +
           std::to_string(offsets.size());
  o.gpioChip = v.substr(0, colon);
  o.gpioOffsets = std::move(offsets);
  return {};
}

// The folder must be there: a mistyped one would be a run that learns and
// keeps nothing. Taken absolute, so that every message names the whole path.
std::string ParseDataDir(Options& o, const std::string& v) {
  if (v.empty()) return "opcija --data-dir traži mapu";
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::absolute(v, ec);
  const std::filesystem::file_status st = std::filesystem::status(dir, ec);
  if (!std::filesystem::exists(st))
    return "opcija --data-dir: mapa " + v + " ne postoji (napravite je: mkdir -p " + v + ")";
  if (!std::filesystem::is_directory(st)) return "opcija --data-dir: " + v + " nije mapa";
  o.dataDir = dir.lexically_normal().string();
  if (o.dataDir.size() > 1 && o.dataDir.back() == '/') o.dataDir.pop_back();
  return {};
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
      {"--relay-board", "UREĐAJ[:N]",
       "USB relejna pločica (CH340, 9600 baud) s N releja (1, 2,\n"
       "4 ili 8; zadano 8) umjesto paralelnog porta", ParseRelayBoard},
      {"--gpio", "ČIP:L0,L1,...",
       "GPIO linije umjesto paralelnog porta: Dk je linija Lk\n"
       "čipa ČIP (npr. gpiochip0:17,27,22; do 8 linija)", ParseGpio},
      {"--no-window", "",
       "bez prozora i bez zaslona (npr. kao usluga systemd): poruke idu\n"
       "na stderr, prozor za učenje kodova nije dostupan; SIGTERM i\n"
       "SIGINT uredno završavaju program, linije ostaju kakve jesu",
       [](Options& o, const std::string&) {
         o.noWindow = true;
         return std::string();
       }},
      {"--data-dir", "MAPA",
       "mapa s datotekama diode.dat, kanali.ini i stanje.dat (zadano:\n"
       "mapa u kojoj je program)", ParseDataDir},
      {"--mqtt", "URL",
       "MQTT poslužitelj: mqtt://POSLUŽITELJ[:PORT] (zadano 1883) ili\n"
       "mqtts://POSLUŽITELJ[:PORT] (TLS, zadano 8883)",
       [](Options& o, const std::string& v) {
         o.mqtt.url = v;
         return mqtt::ParseBrokerUrl(v, &o.mqtt.broker);
       }},
      {"--mqtt-ca", "DATOTEKA", "CA certifikat za mqtts:// (zadano: sustavski u /etc/ssl/certs)",
       [](Options& o, const std::string& v) {
         o.mqtt.caFile = v;
         return NotEmpty(v, "--mqtt-ca");
       }},
      {"--mqtt-user", "IME",
       "korisnik na MQTT poslužitelju; lozinka iz --mqtt-password-file\n"
       "ili iz varijable okoline IRLPT_MQTT_PASSWORD",
       [](Options& o, const std::string& v) {
         o.mqtt.user = v;
         return NotEmpty(v, "--mqtt-user");
       }},
      {"--mqtt-password-file", "DATOTEKA", "lozinka za MQTT: prvi redak DATOTEKE",
       [](Options& o, const std::string& v) {
         o.mqtt.passwordFile = v;
         return NotEmpty(v, "--mqtt-password-file");
       }},
      {"--mqtt-topic", "PREFIKS", "prefiks MQTT tema (zadano irlpt/<ime računala>)",
       [](Options& o, const std::string& v) {
         o.mqtt.topic = v;
         return mqtt::CheckTopicPrefix(v, "--mqtt-topic");
       }},
      {"--mqtt-discovery", "PREFIKS",
       "prefiks za Home Assistant discovery (zadano homeassistant;\n"
       "\"none\" isključuje discovery)",
       [](Options& o, const std::string& v) {
         o.mqtt.discovery = v;
         return mqtt::CheckTopicPrefix(v, "--mqtt-discovery");
       }},
      {"--http", "[ADRESA:]PORT",
       "web stranica i HTTP API linija na ADRESI (zadano 127.0.0.1),\n"
       "npr. --http 8080; druga adresa samo uz --http-token-file",
       [](Options& o, const std::string& v) { return http::ParseListen(v, &o.http); }},
      {"--http-token-file", "DATOTEKA",
       "pristupni ključ za stranicu i API: prvi redak DATOTEKE",
       [](Options& o, const std::string& v) {
         o.http.tokenFile = v;
         return NotEmpty(v, "--http-token-file");
       }},
  };
  return table;
}

// The same path, or two paths to one device (a link such as
// /dev/serial/by-id/... and the ttyUSB it leads to).
bool SameDevice(const std::string& a, const std::string& b) {
  std::error_code ec;
  return a == b || std::filesystem::equivalent(a, b, ec);
}

bool IsQtOptionWithValue(std::string_view a) {
  return a == "-platform" || a == "-display" || a == "-style" || a == "-geometry";
}

// A stray argument on a command line with MQTT options may be the password
// given by mistake (after --mqtt-user NAME, say): such a one is named by its
// place, never echoed.
std::string StrayArgument(const std::vector<std::string>& args, std::size_t i) {
  const bool nearSecrets = std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a.starts_with("--mqtt");
  });
  if (!nearSecrets) return "suvišan argument \"" + args[i] + "\": program prima samo opcije";
  return "suvišan argument na mjestu " + std::to_string(i + 1) +
         " (ne ispisuje se, mogla bi to biti lozinka): program prima samo opcije, a lozinka "
         "za MQTT dolazi iz --mqtt-password-file ili IRLPT_MQTT_PASSWORD";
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
  std::string_view mqttOptionGiven;  // the first --mqtt-... option, which needs --mqtt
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
    for (const char* flag : {"--help", "--version"})
      if (a.starts_with(std::string(flag) + "="))
        return Error("opcija " + std::string(flag) + " ne prima vrijednost");
    if (!a.starts_with("-")) return Error(StrayArgument(args, i));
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
    if (option->name.starts_with("--mqtt-") && mqttOptionGiven.empty())
      mqttOptionGiven = option->name;
  }
  const Options& o = c.options;
  if (!o.parallel.empty() + !o.relayBoard.empty() + !o.gpioChip.empty() > 1)
    return Error("opcije --parallel, --relay-board i --gpio isključuju se: zadajte najviše jednu");
  if (!o.relayBoard.empty() && o.lirc.empty() && SameDevice(o.relayBoard, o.serial))
    return Error("opcije --serial i --relay-board navode isti uređaj " + o.relayBoard +
                 (o.serialGiven ? "" : " (zadani --serial)") +
                 ": IR prijemnik i relejna pločica trebaju svaki svoj uređaj");
  if (!c.options.lirc.empty() && c.options.serialGiven)
    return Error("opcije --lirc i --serial isključuju se: tipke dolaze ili od lircd ili sa "
                 "serijskog prijemnika, navedite samo jednu");
  if (c.options.lircRepeats && c.options.lirc.empty())
    return Error("opcija --lirc-repeats vrijedi samo uz --lirc UTIČNICA");
  if (help)
    c.action = CommandLine::Action::Help;
  else if (version)
    c.action = CommandLine::Action::Version;
  // Only for a run: the options that depend on each other, and the MQTT
  // password (it is read, and wiped from the environment, here). Every
  // --mqtt-... option, a new one too, is a mistake without --mqtt.
  else if (!mqttOptionGiven.empty() && !c.options.mqtt.enabled())
    return Error("opcija " + std::string(mqttOptionGiven) + " vrijedi samo uz --mqtt URL");
  else if (std::string err = mqtt::CompleteMqttOptions(c.options.mqtt); !err.empty())
    return Error(err);
  else if (std::string err = http::CompleteHttpOptions(c.options.http); !err.empty())
    return Error(err);
  return c;
}

std::string HelpText() {
  std::string text =
      "Uporaba: irlpt [opcije]\n"
      "\n"
      "Upravljanje linijama D0-D7 paralelnog porta IR daljinskim upravljačem.\n"
      "\n"
      "Opcije:\n";
  // Help texts start in one column, and no line is over 79 characters (an
  // 80-column terminal wraps none): each help is filled between words, and an
  // option too wide for the column has its help on the lines below it.
  constexpr std::size_t kColumn = 30, kWidth = 79;
  auto width = [](std::string_view s) {  // characters, not UTF-8 bytes
    std::size_t n = 0;
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return n;
  };
  auto add = [&](std::string left, std::string_view help) {
    left = "  " + left;
    if (width(left) + 2 > kColumn) {
      text += left + '\n';
      left.clear();
    }
    left.append(kColumn - width(left), ' ');
    // The help is one paragraph, filled word by word.
    std::string line;
    std::size_t start = 0;
    auto flush = [&] {
      text += (left.empty() ? std::string(kColumn, ' ') : left) + line + '\n';
      left.clear();
      line.clear();
    };
    while (start < help.size()) {
      const std::size_t end = help.find_first_of(" \n", start);
      const std::string_view word =
          help.substr(start, end == std::string_view::npos ? end : end - start);
      start = end == std::string_view::npos ? help.size() : end + 1;
      if (word.empty()) continue;
      if (!line.empty() && kColumn + width(line) + 1 + width(word) > kWidth) flush();
      line += (line.empty() ? "" : " ") + std::string(word);
    }
    flush();
  };
  for (const Option& o : Table())
    add(std::string(o.name) + (o.valueName.empty() ? "" : " " + std::string(o.valueName)),
        o.help);
  add("-h, --help", "prikaži ovu pomoć");
  add("-v, --version", "prikaži inačicu");
  text +=
      "\nLozinka za MQTT nikad se ne piše u naredbeni redak: --mqtt-password-file ili\n"
      "IRLPT_MQTT_PASSWORD. Ni pristupni ključ za --http: --http-token-file.\n";
  text += "\nIzlazni kodovi: 0 u redu, 1 nema grafičkog zaslona, 2 pogrešna uporaba.\n";
  return text;
}

std::string VersionText() { return std::string("irlpt ") + IRLPT_VERSION + "\n"; }

}  // namespace irlpt
