// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_options.h"

#include "command_line.h"
#include "option_number.h"
#include "translated.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string_view>

#ifndef IRLPT_VERSION
#define IRLPT_VERSION "0"
#endif

namespace irlpt {
namespace {

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// hid or hid:SERIAL: a USB HID relay board, by its serial when given (a
// serial may be all digits, so this comes before DEVICE:N).
bool ParseHidRelayBoard(Options& o, const std::string& v, std::string* error) {
  if (v != "hid" && !v.starts_with("hid:")) return false;
  o.hidRelayBoard = true;
  o.hidSerial = v.size() > 4 ? v.substr(4) : std::string();
  o.relayBoard = v;
  if (v.size() == 4)
    *error = Translated("Options",
                        "opcija --relay-board: iza hid: nedostaje serijski broj pločice (npr. "
                        "--relay-board hid:ABCDE), ili navedite samo hid");
  else if (o.hidSerial.size() > 5)  // the board keeps 5 characters
    *error = Filled(Translated("Options",
                               "opcija --relay-board: serijski broj pločice USB HID ima najviše "
                               "5 znakova, a \"%1\" ih ima %2"),
                    {o.hidSerial, std::to_string(o.hidSerial.size())});
  return true;
}

// DEVICE[:N]. A device path may hold colons itself (/dev/serial/by-path/...),
// so only digits after the last one are the number of relays.
std::string ParseRelayBoard(Options& o, const std::string& v) {
  if (std::string error; ParseHidRelayBoard(o, v, &error)) return error;
  o.hidRelayBoard = false;  // a second --relay-board DEVICE after hid
  o.hidSerial.clear();
  const std::size_t colon = v.rfind(':');
  std::string device = v;
  if (colon != std::string::npos && AllDigits(std::string_view(v).substr(colon + 1))) {
    device = v.substr(0, colon);
    if (std::string err = CheckNumber(
            std::string_view(v).substr(colon + 1),
            {"--relay-board", IRLPT_NOOP("CommandLine", "broj releja"), 1, 8, {1, 2, 4, 8}},
            o.relays);
        !err.empty())
      return err;
  } else if (colon != std::string::npos && colon + 1 == v.size()) {
    return Translated("Options",
                      "opcija --relay-board: iza dvotočke nedostaje broj releja (1, 2, 4 ili 8)");
  } else {
    o.relays = 8;  // a second --relay-board without N: its own default, not the first one's N
  }
  if (device.empty())
    return Translated("Options",
                      "opcija --relay-board traži uređaj (npr. --relay-board /dev/ttyUSB0 ili "
                      "/dev/ttyUSB0:4)");
  o.relayBoard = device;
  return {};
}

// CHIP:O0,O1,...: 1 to 8 distinct line offsets, for D0, D1, ...
std::string ParseGpio(Options& o, const std::string& v) {
  const std::size_t colon = v.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == v.size())
    return Translated("Options", "opcija --gpio traži ČIP:LINIJE (npr. --gpio gpiochip0:17,27,22)");
  std::vector<unsigned> offsets;
  std::string_view rest = std::string_view(v).substr(colon + 1);
  for (;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    unsigned offset = 0;
    if (std::string err = CheckNumber(item,
                                      {"--gpio", IRLPT_NOOP("CommandLine", "broj linije"), 0,
                                       std::numeric_limits<unsigned>::max()},
                                      offset);
        !err.empty())
      return err;
    if (std::find(offsets.begin(), offsets.end(), offset) != offsets.end())
      return Filled(Translated("Options", "opcija --gpio: linija %1 navedena je dvaput"),
                    {std::to_string(offset)});
    offsets.push_back(offset);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (offsets.size() > 8)
    return Filled(
        Translated("Options", "opcija --gpio: najviše 8 linija (za D0-D7), zadano ih je %1"),
        {std::to_string(offsets.size())});
  o.gpioChip = v.substr(0, colon);
  o.gpioOffsets = std::move(offsets);
  return {};
}

// The folder must be there: a mistyped one would be a run that learns and
// keeps nothing. Taken absolute, so that every message names the whole path.
std::string ParseDataDir(Options& o, const std::string& v) {
  if (v.empty()) return Translated("Options", "opcija --data-dir traži mapu");
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::absolute(v, ec);
  const std::filesystem::file_status st = std::filesystem::status(dir, ec);
  if (!std::filesystem::exists(st))
    return Filled(
        Translated("Options", "opcija --data-dir: mapa %1 ne postoji (napravite je: mkdir -p %1)"),
        {v});
  if (!std::filesystem::is_directory(st))
    return Filled(Translated("Options", "opcija --data-dir: %1 nije mapa"), {v});
  o.dataDir = dir.lexically_normal().string();
  if (o.dataDir.size() > 1 && o.dataDir.back() == '/') o.dataDir.pop_back();
  return {};
}

// The options, each applied to `o`.
std::vector<CommandLineOption> Table(Options& o) {
  return {
      {"--serial", IRLPT_NOOP("CommandLine", "UREĐAJ"),
       IRLPT_NOOP("CommandLine", "serijski uređaj IR prijemnika (zadano /dev/ttyS0)"),
       [&o](const std::string& v) {
         o.serial = v;
         o.serialGiven = true;
         return NotEmpty(v, "--serial");
       }},
      {"--lirc", IRLPT_NOOP("CommandLine", "UTIČNICA"),
       IRLPT_NOOP("CommandLine",
                  "tipke dekodira lircd, s njegove utičnice (umjesto\n"
                  "serijskog prijemnika); \"default\": utičnica iz\n"
                  "LIRC_SOCKET_PATH, inače /run/lirc/lircd"),
       [&o](const std::string& v) {
         o.lirc = v;
         return NotEmpty(v, "--lirc");
       }},
      {"--lirc-repeats", "",
       IRLPT_NOOP("CommandLine", "uz --lirc: i ponavljanja držane tipke prebacuju liniju"),
       [&o](const std::string&) {
         o.lircRepeats = true;
         return std::string();
       }},
      {"--rc", IRLPT_NOOP("CommandLine", "UREĐAJ"),
       IRLPT_NOOP("CommandLine",
                  "kodove dekodira jezgra (umjesto serijskog prijemnika):\n"
                  "/dev/lircN, /dev/input/eventN ili \"auto\" (prvi IR\n"
                  "prijemnik u /sys/class/rc)"),
       [&o](const std::string& v) {
         o.rc = v;
         return NotEmpty(v, "--rc");
       }},
      {"--parallel", IRLPT_NOOP("CommandLine", "UREĐAJ"),
       IRLPT_NOOP("CommandLine",
                  "paralelni port: uređaj ppdev (npr. /dev/parport0) ili \"sim\" za\n"
                  "simulirani port (zadano: port na adresi 0x378)"),
       [&o](const std::string& v) {
         o.parallel = v;
         return NotEmpty(v, "--parallel");
       }},
      {"--parallel-trace", IRLPT_NOOP("CommandLine", "DATOTEKA"),
       IRLPT_NOOP("CommandLine", "svaki poziv porta dopisuje se kao redak u DATOTEKU"),
       [&o](const std::string& v) {
         o.trace = v;
         return NotEmpty(v, "--parallel-trace");
       }},
      {"--relay-board", IRLPT_NOOP("CommandLine", "UREĐAJ[:N]|hid[:SERIJSKI]"),
       IRLPT_NOOP("CommandLine",
                  "USB relejna pločica (CH340, 9600 baud) s N releja (1, 2,\n"
                  "4 ili 8; zadano 8) umjesto paralelnog porta; hid: USB HID\n"
                  "pločica USBRelayN (16c0:05df), s više njih ona sa SERIJSKIM brojem"),
       [&o](const std::string& v) { return ParseRelayBoard(o, v); }},
      {"--gpio", IRLPT_NOOP("CommandLine", "ČIP:L0,L1,..."),
       IRLPT_NOOP("CommandLine",
                  "GPIO linije umjesto paralelnog porta: Dk je linija Lk\n"
                  "čipa ČIP (npr. gpiochip0:17,27,22; do 8 linija)"),
       [&o](const std::string& v) { return ParseGpio(o, v); }},
      {"--no-window", "",
       IRLPT_NOOP("CommandLine",
                  "bez prozora i bez zaslona (npr. kao usluga systemd): poruke idu\n"
                  "na stderr, prozor za učenje kodova nije dostupan; SIGTERM i\n"
                  "SIGINT uredno završavaju program, linije ostaju kakve jesu"),
       [&o](const std::string&) {
         o.noWindow = true;
         return std::string();
       }},
      {"--data-dir", IRLPT_NOOP("CommandLine", "MAPA"),
       IRLPT_NOOP("CommandLine",
                  "mapa s datotekama diode.dat, kanali.ini i stanje.dat (zadano:\n"
                  "mapa u kojoj je program)"),
       [&o](const std::string& v) { return ParseDataDir(o, v); }},
      {"--mqtt", IRLPT_NOOP("CommandLine", "URL"),
       IRLPT_NOOP("CommandLine",
                  "MQTT poslužitelj: mqtt://POSLUŽITELJ[:PORT] (zadano 1883) ili\n"
                  "mqtts://POSLUŽITELJ[:PORT] (TLS, zadano 8883)"),
       [&o](const std::string& v) {
         o.mqtt.url = v;
         return mqtt::ParseBrokerUrl(v, &o.mqtt.broker);
       }},
      {"--mqtt-ca", IRLPT_NOOP("CommandLine", "DATOTEKA"),
       IRLPT_NOOP("CommandLine", "CA certifikat za mqtts:// (zadano: sustavski u /etc/ssl/certs)"),
       [&o](const std::string& v) {
         o.mqtt.caFile = v;
         return NotEmpty(v, "--mqtt-ca");
       }},
      {"--mqtt-user", IRLPT_NOOP("CommandLine", "IME"),
       IRLPT_NOOP("CommandLine",
                  "korisnik na MQTT poslužitelju; lozinka iz --mqtt-password-file\n"
                  "ili iz varijable okoline IRLPT_MQTT_PASSWORD"),
       [&o](const std::string& v) {
         o.mqtt.user = v;
         return NotEmpty(v, "--mqtt-user");
       }},
      {"--mqtt-password-file", IRLPT_NOOP("CommandLine", "DATOTEKA"),
       IRLPT_NOOP("CommandLine", "lozinka za MQTT: prvi redak DATOTEKE"),
       [&o](const std::string& v) {
         o.mqtt.passwordFile = v;
         return NotEmpty(v, "--mqtt-password-file");
       }},
      {"--mqtt-topic", IRLPT_NOOP("CommandLine", "PREFIKS"),
       IRLPT_NOOP("CommandLine", "prefiks MQTT tema (zadano irlpt/<ime računala>)"),
       [&o](const std::string& v) {
         o.mqtt.topic = v;
         return mqtt::CheckTopicPrefix(v, "--mqtt-topic");
       }},
      {"--mqtt-discovery", IRLPT_NOOP("CommandLine", "PREFIKS"),
       IRLPT_NOOP("CommandLine",
                  "prefiks za Home Assistant discovery (zadano homeassistant;\n"
                  "\"none\" isključuje discovery)"),
       [&o](const std::string& v) {
         o.mqtt.discovery = v;
         return mqtt::CheckTopicPrefix(v, "--mqtt-discovery");
       }},
      {"--mqtt-name", IRLPT_NOOP("CommandLine", "IME"),
       IRLPT_NOOP("CommandLine", "ime uređaja u Home Assistantu (zadano ime računala)"),
       [&o](const std::string& v) {
         o.mqtt.name = v;
         return mqtt::CheckDeviceName(v);
       }},
      {"--http", IRLPT_NOOP("CommandLine", "[ADRESA:]PORT"),
       IRLPT_NOOP("CommandLine",
                  "web stranica i HTTP API linija na ADRESI (zadano 127.0.0.1),\n"
                  "npr. --http 8080; druga adresa samo uz --http-token-file"),
       [&o](const std::string& v) { return http::ParseListen(v, &o.http); }},
      {"--http-token-file", IRLPT_NOOP("CommandLine", "DATOTEKA"),
       IRLPT_NOOP("CommandLine", "pristupni ključ za stranicu i API: prvi redak DATOTEKE"),
       [&o](const std::string& v) {
         o.http.tokenFile = v;
         return NotEmpty(v, "--http-token-file");
       }},
      {"--http-public-url", IRLPT_NOOP("CommandLine", "URL"),
       IRLPT_NOOP("CommandLine",
                  "adresa stranice kako je otvaraju druga računala (za Home\n"
                  "Assistant), npr. https://irlpt.kuca.lan/; zadano: adresa iz\n"
                  "--http ako nije lokalna (127.0.0.1)"),
       [&o](const std::string& v) { return http::ParsePublicUrl(v, &o.http); }},
      LanguageChoice(),
  };
}

// The same path, or two paths to one device (a link such as
// /dev/serial/by-id/... and the ttyUSB it leads to).
bool SameDevice(const std::string& a, const std::string& b) {
  std::error_code ec;
  return a == b || std::filesystem::equivalent(a, b, ec);
}

// A stray argument on a command line with MQTT options may be the password
// given by mistake (after --mqtt-user NAME, say): such a one is named by its
// place, never echoed.
std::string StrayArgument(const std::vector<std::string>& args, std::size_t i) {
  const bool nearSecrets = std::any_of(
      args.begin(), args.end(), [](const std::string& a) { return a.starts_with("--mqtt"); });
  if (!nearSecrets) return NotAnOption(args[i]);
  return Filled(Translated("Options",
                           "suvišan argument na mjestu %1 (ne ispisuje se, mogla bi to biti "
                           "lozinka): program prima samo opcije, a lozinka za MQTT dolazi iz "
                           "--mqtt-password-file ili IRLPT_MQTT_PASSWORD"),
                {std::to_string(i + 1)});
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
  const ParsedArguments parsed = ParseArguments(args, Table(c.options), {"-v", StrayArgument, {}});
  if (!parsed.error.empty()) return Error(parsed.error);
  const bool help = parsed.help, version = parsed.version;
  // the first --mqtt-... option, which needs --mqtt
  const auto mqttOption =
      std::find_if(parsed.given.begin(), parsed.given.end(),
                   [](std::string_view name) { return name.starts_with("--mqtt-"); });
  const std::string_view mqttOptionGiven = mqttOption == parsed.given.end() ? "" : *mqttOption;
  const Options& o = c.options;
  if (!o.parallel.empty() + !o.relayBoard.empty() + !o.gpioChip.empty() > 1)
    return Error(Translated(
        "Options",
        "opcije --parallel, --relay-board i --gpio isključuju se: zadajte najviše jednu"));
  if (!o.relayBoard.empty() && !o.hidRelayBoard && o.lirc.empty() && o.rc.empty() &&
      SameDevice(o.relayBoard, o.serial))
    return Error(Filled(o.serialGiven
                            ? Translated("Options",
                                         "opcije --serial i --relay-board navode isti uređaj %1: "
                                         "IR prijemnik i relejna pločica trebaju svaki svoj uređaj")
                            : Translated("Options",
                                         "opcije --serial i --relay-board navode isti uređaj %1 "
                                         "(zadani --serial): IR prijemnik i relejna pločica "
                                         "trebaju svaki svoj uređaj"),
                        {o.relayBoard}));
  if (!c.options.lirc.empty() && c.options.serialGiven)
    return Error(Translated("Options",
                            "opcije --lirc i --serial isključuju se: tipke dolaze ili od lircd "
                            "ili sa serijskog prijemnika, navedite samo jednu"));
  if (!c.options.rc.empty() && (c.options.serialGiven || !c.options.lirc.empty()))
    return Error(Translated("Options",
                            "opcija --rc isključuje --serial i --lirc: kodovi dolaze s jednog "
                            "prijemnika, navedite samo jedan"));
  if (c.options.lircRepeats && c.options.lirc.empty())
    return Error(Translated("Options", "opcija --lirc-repeats vrijedi samo uz --lirc UTIČNICA"));
  if (help)
    c.action = CommandLine::Action::Help;
  else if (version)
    c.action = CommandLine::Action::Version;
  // Only for a run: the options that depend on each other, and the MQTT
  // password (it is read, and wiped from the environment, here). Every
  // --mqtt-... option, a new one too, is a mistake without --mqtt.
  else if (!mqttOptionGiven.empty() && !c.options.mqtt.enabled())
    return Error(
        Filled(Translated("Options", "opcija %1 vrijedi samo uz --mqtt URL"), {mqttOptionGiven}));
  else if (std::string err = mqtt::CompleteMqttOptions(c.options.mqtt); !err.empty())
    return Error(err);
  else if (std::string err = http::CompleteHttpOptions(c.options.http); !err.empty())
    return Error(err);
  return c;
}

std::string HelpText(std::string_view program) {
  const bool windows = program != "irlptd";
  std::string text = Filled(Translated("Options",
                                       "Uporaba: %1 [opcije]\n"
                                       "\n"
                                       "Upravljanje linijama D0-D7 paralelnog porta IR daljinskim "
                                       "upravljačem.\n"
                                       "\n"
                                       "Opcije:\n"),
                            {program});
  Options unused;
  text += OptionsHelp(Table(unused), 30, "-v");
  text +=
      Translated("Options",
                 "\nLozinka za MQTT nikad se ne piše u naredbeni redak: --mqtt-password-file ili\n"
                 "IRLPT_MQTT_PASSWORD. Ni pristupni ključ za --http: --http-token-file.\n");
  // Only the windows need a display; irlptd never looks for one.
  text += windows ? Translated("Options",
                               "\nIzlazni kodovi: 0 u redu, 1 nema grafičkog zaslona, 2 "
                               "pogrešna uporaba.\n")
                  : Translated("Options", "\nIzlazni kodovi: 0 u redu, 2 pogrešna uporaba.\n");
  return text;
}

std::string VersionText(std::string_view program) {
  return std::string(program) + " " + IRLPT_VERSION + "\n";
}

}  // namespace irlpt
