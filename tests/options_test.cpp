// The command line's rows for the output registers.
#include <gtest/gtest.h>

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
           Case{{"--gpio", "gpiochip0:99999999999"}, "\"99999999999\" nije broj linije"},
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
