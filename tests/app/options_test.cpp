// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: the rows for the output registers, the help, and the
// mistakes as the program itself reports them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>

#include "program_options.h"

using namespace irlpt;

namespace {

struct Ran {
  int status = -1;
  QString out, err;
};

// The program itself, without a display: a mistake ends it before any.
Ran RunIrlpt(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    env.remove(QString::fromLatin1(v));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(IRLPT_BINARY), args);
  Ran r;
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

}  // namespace

TEST(Options, RelayBoardAndGpioValues) {
  struct Case {
    std::vector<std::string> args;
    std::string board;
    int relays;
    std::string chip;
    std::vector<unsigned> offsets;
  };
  for (const Case& c : {
           Case{{"--relay-board", "/dev/ttyUSB0"}, "/dev/ttyUSB0", 8, "", {}},
           Case{{"--relay-board=/dev/ttyUSB1:4"}, "/dev/ttyUSB1", 4, "", {}},
           Case{{"--relay-board", "/dev/ttyUSB0:1"}, "/dev/ttyUSB0", 1, "", {}},
           Case{{"--relay-board", "/dev/ttyUSB0:2"}, "/dev/ttyUSB0", 2, "", {}},
           // colons inside a path are the path's own
           Case{{"--relay-board", "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"},
                "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0",
                8,
                "",
                {}},
           Case{{"--relay-board", "/dev/serial/by-path/pci-0000:00:14.0-port0:8"},
                "/dev/serial/by-path/pci-0000:00:14.0-port0",
                8,
                "",
                {}},
           Case{{"--gpio", "gpiochip0:17,27,22,5,6,13,19,26"},
                "",
                8,
                "gpiochip0",
                {17, 27, 22, 5, 6, 13, 19, 26}},
           Case{{"--gpio=/dev/gpiochip4:0"}, "", 8, "/dev/gpiochip4", {0}},
           // given twice, the later value counts whole: its N or the default 8
           Case{{"--relay-board", "/dev/ttyUSB0:4", "--relay-board", "/dev/ttyUSB1"},
                "/dev/ttyUSB1",
                8,
                "",
                {}},
       }) {
    const CommandLine cl = ParseCommandLine(c.args);
    ASSERT_EQ(cl.action, CommandLine::Action::Run) << c.args.back() << ": " << cl.error;
    EXPECT_EQ(cl.options.relayBoard, c.board) << c.args.back();
    EXPECT_EQ(cl.options.relays, c.relays) << c.args.back();
    EXPECT_EQ(cl.options.gpioChip, c.chip) << c.args.back();
    EXPECT_EQ(cl.options.gpioOffsets, c.offsets) << c.args.back();
    EXPECT_TRUE(cl.options.parallel.empty());
  }
}

// hid[:SERIAL] is a USB HID relay board, by its serial (which may be all
// digits: no number of relays); a later --relay-board DEVICE replaces it.
TEST(Options, HidRelayBoard) {
  struct Case {
    std::vector<std::string> args;
    bool hid;
    std::string serial, board;
  };
  for (const Case& c : {
           Case{{"--relay-board", "hid"}, true, "", "hid"},
           Case{{"--relay-board=hid:ABCDE"}, true, "ABCDE", "hid:ABCDE"},
           Case{{"--relay-board", "hid:12345"}, true, "12345", "hid:12345"},
           Case{{"--relay-board", "hid:AB", "--relay-board", "/dev/ttyUSB0:4"},
                false,
                "",
                "/dev/ttyUSB0"},
           Case{{"--relay-board", "/dev/ttyUSB0", "--relay-board", "hid"}, true, "", "hid"},
           Case{{"--relay-board", "/dev/hid:4"}, false, "", "/dev/hid"},
       }) {
    const CommandLine cl = ParseCommandLine(c.args);
    ASSERT_EQ(cl.action, CommandLine::Action::Run) << c.args.back() << ": " << cl.error;
    EXPECT_EQ(cl.options.hidRelayBoard, c.hid) << c.args.back();
    EXPECT_EQ(cl.options.hidSerial, c.serial) << c.args.back();
    EXPECT_EQ(cl.options.relayBoard, c.board) << c.args.back();
  }
}

TEST(Options, BadValuesAndMixedOutputsAreOneLineErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string words;
  };
  for (const Case& c : {
           Case{{"--relay-board", "/dev/ttyUSB0:3"}, "\"3\" nije 1, 2, 4 ni 8"},
           Case{{"--relay-board", "/dev/ttyUSB0:16"}, "\"16\" nije 1, 2, 4 ni 8"},
           Case{{"--relay-board", "/dev/ttyUSB0:"}, "nedostaje broj releja"},
           Case{{"--relay-board", ":4"}, "traži uređaj"},
           Case{{"--relay-board", ""}, "traži uređaj"},
           Case{{"--relay-board", "hid:"}, "nedostaje serijski broj"},
           Case{{"--relay-board", "hid:ABCDEF"}, "najviše 5 znakova, a \"ABCDEF\" ih ima 6"},
           Case{{"--parallel", "sim", "--relay-board", "hid"}, "isključuju"},
           Case{{"--gpio", "gpiochip0"}, "ČIP:LINIJE"},
           Case{{"--gpio", ":17"}, "ČIP:LINIJE"},
           Case{{"--gpio", "gpiochip0:"}, "ČIP:LINIJE"},
           Case{{"--gpio", "gpiochip0:17,,22"}, "\"\" nije broj linije"},
           Case{{"--gpio", "gpiochip0:17,-1"}, "\"-1\" nije broj linije"},
           Case{{"--gpio", "gpiochip0:17,x2"}, "\"x2\" nije broj linije"},
           Case{{"--gpio", "gpiochip0:+3"}, "\"+3\" nije broj linije"},
           // a number, but past any line: said so, not that it is no number
           Case{{"--gpio", "gpiochip0:99999999999"}, "\"99999999999\" je prevelik"},
           Case{{"--gpio", "gpiochip0:17,27,17"}, "linija 17 navedena je dvaput"},
           Case{{"--gpio", "gpiochip0:1,2,3,4,5,6,7,8,9"}, "najviše 8 linija"},
           Case{{"--parallel", "sim", "--relay-board", "/dev/ttyUSB0"}, "isključuju"},
           Case{{"--gpio", "gpiochip0:4", "--relay-board", "/dev/ttyUSB0"}, "isključuju"},
           Case{{"--parallel", "/dev/parport0", "--gpio", "gpiochip0:4"}, "isključuju"},
           // one device cannot be both the receiver and the board
           Case{{"--serial", "/dev/ttyUSB0", "--relay-board", "/dev/ttyUSB0:4"}, "isti uređaj"},
           Case{{"--relay-board", "/dev/ttyS0"}, "isti uređaj"},  // the receiver's default
           // a flag with a value is named as the flag it is
           Case{{"--help=yes"}, "opcija --help ne prima vrijednost"},
           Case{{"--version=2"}, "opcija --version ne prima vrijednost"},
       }) {
    const CommandLine cl = ParseCommandLine(c.args);
    ASSERT_EQ(cl.action, CommandLine::Action::Error) << c.args.back();
    EXPECT_NE(cl.error.find(c.words), std::string::npos) << cl.error;
    EXPECT_EQ(cl.error.find('\n'), std::string::npos) << cl.error;
  }
}

// The page's address for Home Assistant: only one another machine can open
// (a loopback address would open the viewer's own), or --http-public-url.
TEST(Options, ThePagesAddressForOtherMachines) {
  struct Case {
    std::vector<std::string> args;
    std::string url;
    bool reachable = false;  // from the network: with a token
  };
  for (const Case& c : {
           Case{{}, ""},
           Case{{"--http", "8080"}, ""},
           Case{{"--http", "127.0.0.2:8080"}, ""},
           Case{{"--http", "[::1]:8080"}, ""},
           Case{{"--http", "[::ffff:127.0.0.1]:8080"}, ""},
           Case{{"--http", "192.168.1.5:8080"}, "http://192.168.1.5:8080/", true},
           Case{{"--http", "0.0.0.0:8080"}, "http://radionica:8080/", true},
           Case{{"--http", "[::]:81"}, "http://radionica:81/", true},
           Case{{"--http", "[fd00::5]:8080"}, "http://[fd00::5]:8080/", true},
           Case{{"--http", "8080", "--http-public-url", "https://irlpt.kuca.lan/"},
                "https://irlpt.kuca.lan/"},
           Case{{"--http", "0.0.0.0:8080", "--http-public-url", "http://10.0.0.2:9000/irlpt/"},
                "http://10.0.0.2:9000/irlpt/",
                true},
       }) {
    std::vector<std::string> args = c.args;
    QTemporaryDir dir;
    if (c.reachable) {
      QFile token(dir.filePath("token"));
      ASSERT_TRUE(token.open(QIODevice::WriteOnly));
      token.write("kljuc-od-dvadeset-znakova\n");
      token.close();
      args.insert(args.end(), {"--http-token-file", token.fileName().toStdString()});
    }
    const CommandLine cl = ParseCommandLine(args);
    ASSERT_EQ(cl.action, CommandLine::Action::Run) << cl.error;
    EXPECT_EQ(http::PageUrl(cl.options.http, "radionica"), c.url) << (args.empty() ? "" : args[1]);
  }
  struct Bad {
    std::vector<std::string> args;
    std::string words;
  };
  for (const Bad& c : {
           Bad{{"--http", "8080", "--http-public-url", "irlpt.lan"}, "nije adresa stranice"},
           Bad{{"--http", "8080", "--http-public-url", "ftp://irlpt.lan/"}, "nije adresa stranice"},
           Bad{{"--http", "8080", "--http-public-url", "http:///x"}, "nije adresa stranice"},
           Bad{{"--http", "8080", "--http-public-url", "http://a b/"}, "nije adresa stranice"},
           Bad{{"--http", "8080", "--http-public-url", ""}, "nije adresa stranice"},
           Bad{{"--http-public-url", "http://irlpt.lan/"}, "samo uz --http"},
       }) {
    const CommandLine cl = ParseCommandLine(c.args);
    ASSERT_EQ(cl.action, CommandLine::Action::Error) << c.args.back();
    EXPECT_NE(cl.error.find(c.words), std::string::npos) << cl.error;
  }
  // a password in it is refused without being repeated
  const CommandLine cl = ParseCommandLine(
      {"--http", "8080", "--http-public-url", "http://ana:tajna-lozinka@irlpt.lan/"});
  ASSERT_EQ(cl.action, CommandLine::Action::Error);
  EXPECT_NE(cl.error.find("korisnika ni lozinku"), std::string::npos) << cl.error;
  EXPECT_EQ(cl.error.find("tajna"), std::string::npos) << cl.error;
}

namespace {

// Characters, not UTF-8 bytes.
std::size_t Width(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
  return n;
}

}  // namespace

// --help in an 80-column terminal: no line wraps, and every option's help
// starts in the one column (an option too wide for it has its help below).
TEST(Options, HelpFitsEightyColumnsInOneColumn) {
  constexpr std::size_t kColumn = 30;
  const std::string help = HelpText();
  std::size_t start = 0, options = 0;
  while (start < help.size()) {
    const std::size_t nl = help.find('\n', start);
    const std::string line = help.substr(start, nl - start);
    start = nl + 1;
    EXPECT_LE(Width(line), 79u) << line;
    if (line.starts_with("  -")) {
      ++options;
      // the option, at least two spaces, then its help in the column
      const std::size_t gap = line.find("  ", 2);
      if (gap == std::string::npos) continue;  // alone on its line
      EXPECT_EQ(Width(line.substr(0, line.find_first_not_of(' ', gap))), kColumn) << line;
    } else if (line.starts_with(" ")) {
      EXPECT_EQ(line.find_first_not_of(' '), kColumn) << line;
    }
  }
  EXPECT_GE(options, 10u);
}

// Every --mqtt-... option the help lists, a new one too, is a mistake without
// --mqtt: exit code 2 and one line naming it.
TEST(Options, EveryMqttOptionWithoutMqttIsAMistakeNamingIt) {
  const QString help = RunIrlpt({QStringLiteral("--help")}).out;
  const QRegularExpression row(QStringLiteral("^  (--mqtt-[a-z-]+)( \\S+)?"),
                               QRegularExpression::MultilineOption);
  QStringList seen;
  for (const auto& m : row.globalMatch(help)) {
    const QString option = m.captured(1);
    seen << option;
    const QStringList args =
        m.captured(2).isEmpty() ? QStringList{option} : QStringList{option, QStringLiteral("x")};
    const Ran r = RunIrlpt(args);
    EXPECT_EQ(r.status, kExitUsage) << option.toStdString() << ": " << r.err.toStdString();
    EXPECT_EQ(r.err,
              "irlpt: opcija " + option + " vrijedi samo uz --mqtt URL (pomoć: irlpt --help)\n")
        << option.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
  }
  // the help's table was read: the options documented for MQTT are in it
  for (const char* option :
       {"--mqtt-ca", "--mqtt-user", "--mqtt-password-file", "--mqtt-topic", "--mqtt-discovery"})
    EXPECT_TRUE(seen.contains(QLatin1String(option))) << option << " in " << help.toStdString();
}

// A stray argument where a password may have gone by mistake is named by its
// place and never echoed; elsewhere it is shown, so that it is easy to find.
TEST(Options, AStrayArgumentNearMqttOptionsIsNamedByItsPlaceOnly) {
  struct Case {
    QStringList args;
    QString said;
  };
  const QString secret = QStringLiteral("Tajna-lozinka1");
  for (const Case& c : {
           Case{{"--mqtt", "mqtt://localhost", "--mqtt-user", "ana", secret}, "na mjestu 5"},
           Case{{"--mqtt-user=ana", secret, "--mqtt", "mqtt://localhost"}, "na mjestu 2"},
           Case{{secret, "--mqtt-password-file", "/nonexistent"}, "na mjestu 1"},
           Case{{"--mqtt=mqtt://localhost", secret}, "na mjestu 2"},
           Case{{"--serial", "/dev/ttyS0", secret}, "suvišan argument \"" + secret + "\""},
       }) {
    const Ran r = RunIrlpt(c.args);
    const std::string line = c.args.join(' ').toStdString();
    EXPECT_EQ(r.status, kExitUsage) << line;
    EXPECT_TRUE(r.err.startsWith("irlpt: suvišan argument")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(c.said)) << line << ": " << r.err.toStdString();
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    if (!c.said.contains(secret)) {
      EXPECT_FALSE(r.err.contains(secret)) << r.err.toStdString();
    }
  }
}

namespace {

// irlpt with a password file, up to the end of its start or its mistake.
Ran RunWithPasswordFile(const QString& path) {
  return RunIrlpt({QStringLiteral("--mqtt"), QStringLiteral("mqtt://127.0.0.1:1"),
                   QStringLiteral("--mqtt-user"), QStringLiteral("ana"),
                   QStringLiteral("--mqtt-password-file"), path});
}

}  // namespace

// Whatever the password file's path names, the start is not held up: a
// device that never ends, a FIFO nobody writes to, a file far too big each
// end it at once with one line naming the option and what is wrong.
TEST(Options, APasswordFileThatIsNoSmallFileIsRefusedAtOnce) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo")),
                big = dir.filePath(QStringLiteral("big")),
                empty = dir.filePath(QStringLiteral("empty"));
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4097, 'x'));
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
  }
  struct Case {
    QString path, said;
  };
  for (const Case& c : {
           Case{QStringLiteral("/dev/zero"), QStringLiteral("nije obična datoteka")},
           Case{fifo, QStringLiteral("u koju nitko ne piše")},
           Case{big, QStringLiteral("veća je od 4 KiB")},
           Case{empty, QStringLiteral("je prazna")},
           Case{dir.path(), QStringLiteral("to je mapa")},
           Case{dir.filePath(QStringLiteral("missing")), QStringLiteral("ne postoji")},
       }) {
    const Ran r = RunWithPasswordFile(c.path);
    EXPECT_EQ(r.status, kExitUsage) << c.path.toStdString() << ": " << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("irlpt: opcija --mqtt-password-file: " + c.path + " "))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
  }
}

// The password's first line, from a file or from a pipe with a writer (as
// bash's <(...) gives); a pipe whose writer keeps it open but says nothing
// is given up after a short wait.
TEST(Options, ThePasswordIsTheFirstLineOfAFileOrAPipe) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("pw")),
                fifo = dir.filePath(QStringLiteral("fifo"));
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const int writer = ::open(fifo.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  struct Case {
    QString path;
    std::string written, password, error;
  };
  for (const Case& c : {
           Case{file, "tajna\r\ndrugi redak\n", "tajna", ""},
           Case{file, "bez kraja retka", "bez kraja retka", ""},
           Case{fifo, "iz cijevi\nostalo", "iz cijevi", ""},
           Case{fifo, "", "", "nije stigla u 2 s"},
       }) {
    if (c.path == file) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.written.data(), static_cast<qint64>(c.written.size()));
    } else {
      ASSERT_EQ(::write(writer, c.written.data(), c.written.size()),
                static_cast<ssize_t>(c.written.size()));
    }
    mqtt::MqttOptions o;
    o.url = "mqtt://127.0.0.1";
    o.user = "ana";
    o.passwordFile = c.path.toStdString();
    const std::string err = mqtt::CompleteMqttOptions(o);
    EXPECT_EQ(o.password, c.password) << c.written;
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    EXPECT_EQ(err.empty(), c.error.empty()) << err;
  }
  ::close(writer);
}

// --data-dir names a folder that is there; it is kept absolute, so that every
// message names the whole path.
TEST(Options, DataDir) {
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    std::vector<std::string> args;
    std::string dir;    // expected, for a run
    std::string words;  // expected in the error, else empty
  };
  for (const Case& c : {
           Case{{}, "", ""},
           Case{{"--data-dir", "/tmp"}, "/tmp", ""},
           Case{{"--data-dir=/tmp/"}, "/tmp", ""},
           Case{{"--data-dir", "."}, here, ""},
           Case{{"--data-dir", "/nonexistent-irlpt-folder"},
                "",
                "mapa /nonexistent-irlpt-folder ne postoji"},
           Case{{"--data-dir", "/etc/hostname"}, "", "/etc/hostname nije mapa"},
           Case{{"--data-dir", ""}, "", "traži mapu"},
           Case{{"--data-dir"}, "", "traži vrijednost (MAPA)"},
       }) {
    const CommandLine cl = ParseCommandLine(c.args);
    const std::string name = c.args.empty() ? "(none)" : c.args.back();
    if (c.words.empty()) {
      ASSERT_EQ(cl.action, CommandLine::Action::Run) << name << ": " << cl.error;
      EXPECT_EQ(cl.options.dataDir, c.dir) << name;
    } else {
      ASSERT_EQ(cl.action, CommandLine::Action::Error) << name;
      EXPECT_NE(cl.error.find(c.words), std::string::npos) << cl.error;
    }
  }
}

// --rc: a device or "auto", as the only receiver; the serial default then
// names no receiver, so a relay board may be on it.
TEST(Options, RcIsTheOnlyReceiverWhenGiven) {
  for (const std::vector<std::string>& args : {
           std::vector<std::string>{"--rc", "auto", "--serial", "/dev/ttyUSB0"},
           std::vector<std::string>{"--rc", "/dev/lirc0", "--lirc", "default"},
       }) {
    const CommandLine cl = ParseCommandLine(args);
    ASSERT_EQ(cl.action, CommandLine::Action::Error) << args[3];
    EXPECT_NE(cl.error.find("opcija --rc isključuje --serial i --lirc"), std::string::npos)
        << cl.error;
  }
  EXPECT_EQ(ParseCommandLine({"--rc", ""}).action, CommandLine::Action::Error);
  const CommandLine cl = ParseCommandLine({"--rc", "auto", "--relay-board", "/dev/ttyS0"});
  ASSERT_EQ(cl.action, CommandLine::Action::Run) << cl.error;
  EXPECT_EQ(cl.options.rc, "auto");
  EXPECT_EQ(ParseCommandLine({}).options.rc, "") << "without --rc: the serial receiver, as before";
}
