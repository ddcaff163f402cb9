// The command line's rows for the output registers.
#include <gtest/gtest.h>

#include <filesystem>

#include "options.h"

using namespace irlpt;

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
                "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", 8, "", {}},
           Case{{"--relay-board", "/dev/serial/by-path/pci-0000:00:14.0-port0:8"},
                "/dev/serial/by-path/pci-0000:00:14.0-port0", 8, "", {}},
           Case{{"--gpio", "gpiochip0:17,27,22,5,6,13,19,26"}, "", 8, "gpiochip0",
                {17, 27, 22, 5, 6, 13, 19, 26}},
           Case{{"--gpio=/dev/gpiochip4:0"}, "", 8, "/dev/gpiochip4", {0}},
           // given twice, the later value counts whole: its N or the default 8
           Case{{"--relay-board", "/dev/ttyUSB0:4", "--relay-board", "/dev/ttyUSB1"},
                "/dev/ttyUSB1", 8, "", {}},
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
           Case{{"--data-dir", "/nonexistent-irlpt-folder"}, "", "mapa /nonexistent-irlpt-folder ne postoji"},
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
