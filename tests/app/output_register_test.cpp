// SPDX-License-Identifier: GPL-3.0-or-later
// The register the command line asks for, and a relay board that comes back
// while the windows switch.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "fakes.h"
#include "hid_relay_register.h"
#include "ieee1284_register.h"
#include "module_loader.h"
#include "output_register.h"
#include "relay_board_register.h"
#include "relay_board_sim.h"
#include "serial_control.h"
#include "switcher.h"

using namespace irlpt;
using namespace irlpt::test;

TEST(MakeRegister, TheKindTheOptionsName) {
  Options o;
  EXPECT_NE(dynamic_cast<Ieee1284Register*>(MakeRegister(o).get()), nullptr);
  o.parallel = "sim";
  EXPECT_NE(dynamic_cast<SimulatedRegister*>(MakeRegister(o).get()), nullptr);
  o = Options{};
  o.relayBoard = "/dev/ttyUSB0";
  o.relays = 4;
  auto board = MakeRegister(o);
  ASSERT_NE(dynamic_cast<RelayBoardRegister*>(board.get()), nullptr);
  EXPECT_NE(board->Notice().find("4 releja"), std::string::npos) << board->Notice();
  o.hidRelayBoard = true;
  EXPECT_NE(dynamic_cast<HidRelayRegister*>(MakeRegister(o).get()), nullptr);
}

// The GPIO register comes from its module, found beside the program or
// where the test says; without the module --gpio is said not to work.
TEST(MakeRegister, GpioLinesComeFromTheirModule) {
  Options o;
  o.gpioChip = "gpiochip0";
  o.gpioOffsets = {17, 27};
  std::string message;
  EXPECT_FALSE(MakeRegister(o)->Open(888, &message));
  EXPECT_NE(message.find("libirlpt-gpio.so"), std::string::npos) << message;
  AddModuleFolder(IRLPT_MODULE_DIR);
  auto gpio = MakeRegister(o);
  EXPECT_NE(gpio->Notice().find("17, 27"), std::string::npos) << gpio->Notice();
}

// Unplugged and plugged in again: "Setup", and after another round
// "Povratak", give the board the whole state without a change of a line.
TEST(Switcher, SetupAndPovratakGiveABoardThatIsBackTheWholeState) {
  QTemporaryDir dir;
  const std::string link = dir.filePath("relays").toStdString();
  auto board = std::make_unique<RelayBoardSim>(0xFF);
  ASSERT_TRUE(Repoint(link, board->path()));
  FakeReceiver comm1, comm2;
  PortIo port(std::make_unique<RelayBoardRegister>(QString::fromStdString(link), 8));
  QStringList messages;
  QObject::connect(&port, &PortIo::message, [&](const QString& m) { messages << m; });
  CodeFile file(dir.filePath("diode.dat").toStdString());
  Engine engine(comm1, comm2, port, file);
  Form1 form1(engine);
  SerialControl control2(comm2);
  Form2 form2(engine.learner(), control2);
  Switcher switcher(engine, form1, form2, &port);
  form1.Load();
  engine.lines().request(3, Lines::Request::On);
  auto delivered = [](RelayBoardSim& b, int frames) {
    return WaitFor(
        [&] {
          b.poll();
          return b.accepted >= frames;
        },
        10000);
  };
  ASSERT_TRUE(delivered(*board, 9));
  EXPECT_EQ(board->relays(), 0x08);

  // Unplugged, then back: once on "Setup", once on "Povratak".
  std::uint8_t lines = 0x08;
  for (QPushButton* button : {form1.Command1, form2.Command2}) {
    board->unplug();
    ASSERT_TRUE(Repoint(link, "/dev/irlpt-unplugged"));
    const qsizetype before = messages.size();
    ASSERT_TRUE(WaitFor([&] { return messages.size() > before; }, 10000));
    lines ^= 0x20;
    // only the circle shows it
    engine.lines().request(5, lines & 0x20 ? Lines::Request::On : Lines::Request::Off);
    board = std::make_unique<RelayBoardSim>(0x00);
    ASSERT_TRUE(Repoint(link, board->path()));
    button->click();
    ASSERT_TRUE(delivered(*board, 8)) << button->text().toStdString();
    EXPECT_EQ(board->relays(), lines) << button->text().toStdString();
    EXPECT_EQ(messages.size(), before + 1) << messages.join('\n').toStdString();
  }
  EXPECT_FALSE(form2.loaded());
}
