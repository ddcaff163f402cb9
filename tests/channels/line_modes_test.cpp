// What the channel settings make of the main window: the mode of a matched
// line, extra codes, start states and names.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <fstream>

#include "form2.h"
#include "test_pty.h"
#include "window_rig.h"

using namespace irlpt;
using irlpt::test::Window;
using irlpt::test::WaitFor;

namespace {

using Calls = std::vector<std::string>;

struct ModeCase {
  LineMode mode;
  bool on;  // before the match
  Calls calls;
  bool onAfter;
};

TEST(LineModes, WhatOneMatchDoes) {
  const ModeCase cases[] = {
      {LineMode::Toggle, false, {"SetPortBit 888 4"}, true},
      {LineMode::Toggle, true, {"ClrPortBit 888 4"}, false},
      {LineMode::On, false, {"SetPortBit 888 4"}, true},
      {LineMode::On, true, {}, true},
      {LineMode::Off, false, {}, false},
      {LineMode::Off, true, {"ClrPortBit 888 4"}, false},
      {LineMode::Pulse, false, {"SetPortBit 888 4"}, true},
      {LineMode::Pulse, true, {}, true},  // already on: only its time starts
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " on=" << c.on);
    Window w;
    w.load();
    w.form.settings[4].mode = c.mode;
    w.module1.codes[4] = "K4";
    if (c.on) w.form.SwitchLine(4, true);
    w.port.calls.clear();
    w.press("K4");
    EXPECT_EQ(w.port.calls, c.calls);
    EXPECT_EQ(w.module1.outputOn[4] != 0, c.onAfter);
    EXPECT_EQ(w.form.Shape1[4]->fillColor(), c.onAfter ? Form1::kOn : Form1::kOff);
  }
}

TEST(LineModes, APulseEndsThroughTheSamePathAndAMatchDuringItStartsItsTimeAgain) {
  constexpr int kPulse = 400;
  Window w;
  w.load();
  w.form.settings[2].mode = LineMode::Pulse;
  w.form.settings[2].pulseMs = kPulse;
  w.module1.codes[2] = "P";
  std::vector<std::pair<int, bool>> changed;
  QObject::connect(&w.form, &Form1::lineChanged, [&](int k, bool on) { changed.emplace_back(k, on); });
  w.port.calls.clear();
  w.press("P");
  QElapsedTimer sinceFirst;
  sinceFirst.start();
  WaitFor([&] { return sinceFirst.elapsed() >= kPulse / 4; }, kPulse);
  if (w.port.calls.size() != 1) GTEST_SKIP() << "machine too slow to match within the pulse";
  w.press("P");  // during the pulse
  QElapsedTimer sinceSecond;
  sinceSecond.start();
  EXPECT_EQ(w.port.calls, Calls{"SetPortBit 888 2"}) << "no second port call for a line on";
  ASSERT_TRUE(WaitFor([&] { return w.port.calls.size() == 2; }, 5 * kPulse));
  // Without the restart it would have ended kPulse after the first match.
  EXPECT_GE(sinceSecond.elapsed(), kPulse - 1);
  EXPECT_EQ(w.port.calls, (Calls{"SetPortBit 888 2", "ClrPortBit 888 2"}));
  EXPECT_EQ(w.module1.outputOn[2], 0);
  EXPECT_EQ(w.form.Shape1[2]->fillColor(), Form1::kOff);
  EXPECT_EQ(changed, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}}));
}

TEST(LineModes, ExtraCodesMatchAsTheLearnedOneOncePerPass) {
  Window w;
  w.load();
  w.module1.codes[1] = "L";
  w.form.settings[1].codes = {"X", std::string("\x1b\0,", 3), "L"};  // "L" twice: one toggle
  w.module1.codes[6] = "X";                                          // another line, same code
  w.port.calls.clear();
  for (const std::string& code : {std::string("X"), std::string("\x1b\0,", 3), std::string("L"),
                                  std::string("XL"), std::string("x")})
    w.press(code);
  EXPECT_EQ(w.port.calls, (Calls{"SetPortBit 888 1", "SetPortBit 888 6", "ClrPortBit 888 1",
                                 "SetPortBit 888 1"}));
}

// One relay, two buttons: the learned code only switches it on, an off code
// only off; a pulse line's off code ends the pulse at once, and an off code
// shared with a toggle line leaves that line's own rule alone.
TEST(LineModes, OffCodesSwitchOffWhateverTheMode) {
  Window w;
  w.load();
  w.module1.codes[6] = "ON";
  w.form.settings[6].mode = LineMode::On;
  w.form.settings[6].offCodes = {"OFF"};
  w.module1.codes[2] = "P";
  w.form.settings[2].mode = LineMode::Pulse;
  w.form.settings[2].pulseMs = 60000;
  w.form.settings[2].offCodes = {"OFF"};
  w.module1.codes[3] = "OFF";  // a toggle line whose own code is the same
  w.port.calls.clear();
  for (const char* code : {"OFF", "ON", "ON", "P", "OFF", "OFF"}) w.press(code);
  EXPECT_EQ(w.port.calls, (Calls{"SetPortBit 888 3", "SetPortBit 888 6", "SetPortBit 888 2",
                                 "ClrPortBit 888 2", "ClrPortBit 888 3", "ClrPortBit 888 6",
                                 "SetPortBit 888 3"}));
  EXPECT_EQ(w.module1.outputOn[6], 0);
  EXPECT_EQ(w.module1.outputOn[2], 0);
}

struct StartCase {
  const char* name;
  std::string ini;
  std::optional<std::string> stateFile;  // before the start
  Calls calls;                           // of the start-up
  std::optional<std::string> stateAfter;  // nullopt: no state file written
  int messages;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartStates : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartStates, AfterThePortIsCleared) {
  const StartCase& c = GetParam();
  Window w;
  w.write("kanali.ini", c.ini);
  if (c.stateFile) w.write("stanje.dat", *c.stateFile);
  w.load();
  EXPECT_EQ(w.port.calls, c.calls);
  EXPECT_EQ(w.messages.size(), c.messages) << w.messages.join('\n').toStdString();
  if (c.stateAfter)
    EXPECT_EQ(w.read("stanje.dat"), *c.stateAfter);
  else
    EXPECT_EQ(w.read("stanje.dat"), c.stateFile.value_or(""));
  EXPECT_TRUE(w.comm.PortOpen());
  // Followed on every change while `last` is in use, a little after it.
  w.form.SwitchLine(7, true);
  if (c.stateAfter) {
    EXPECT_TRUE(WaitFor([&] { return w.read("stanje.dat")[7] == '1'; }, 5000))
        << w.read("stanje.dat");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Channels, StartStates,
    ::testing::Values(
        StartCase{"no_settings", "", std::nullopt, {"PortOut 888 0"}, std::nullopt, 0},
        StartCase{"on", "[D2]\nstart=on\n", std::nullopt, {"PortOut 888 0", "SetPortBit 888 2"},
                  std::nullopt, 0},
        StartCase{"off_ignores_the_state_file", "[D2]\nstart=off\n", "00100000 04\n",
                  {"PortOut 888 0"}, std::nullopt, 0},
        StartCase{"last_on", "[D2]\nstart=last\n[D3]\nstart=on\n[D5]\nstart=last\n",
                  "00100001 84\n",
                  {"PortOut 888 0", "SetPortBit 888 2", "SetPortBit 888 3"}, "00110000 0c\n", 0},
        StartCase{"last_without_a_file_is_off", "[D2]\nstart=last\n", std::nullopt,
                  {"PortOut 888 0"}, "00000000 00\n", 0},
        StartCase{"last_with_a_damaged_file_is_off_and_said", "[D2]\nstart=last\n",
                  "00100000 05\n", {"PortOut 888 0"}, "00000000 00\n", 1},
        StartCase{"only_last_lines_read_it", "[D2]\nstart=last\n", "11111111 ff\n",
                  {"PortOut 888 0", "SetPortBit 888 2"}, "00100000 04\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A pulse line switched on at start-up (start=on, or start=last after a
// crash in mid-pulse) is not left on: it ends as a pulse.
TEST(StartStatesOfPulseLines, EndAsAPulse) {
  for (const char* start : {"on", "last"}) {
    SCOPED_TRACE(start);
    Window w;
    w.write("kanali.ini", std::string("[D3]\nmode=pulse\npulse_ms=50\nstart=") + start + "\n");
    w.write("stanje.dat", "00010000 08\n");
    w.load();
    EXPECT_EQ(w.port.calls, (Calls{"PortOut 888 0", "SetPortBit 888 3"}));
    ASSERT_TRUE(WaitFor([&] { return w.port.calls.size() == 3; }, 5000));
    EXPECT_EQ(w.port.calls.back(), "ClrPortBit 888 3");
    EXPECT_TRUE(w.messages.isEmpty());
  }
}

TEST(LineNames, TooltipsOfTheCircles) {
  Window w;
  w.write("kanali.ini", "[D0]\nname=Lampa\n[D7]\nname=Garažna vrata\n");
  w.load();
  EXPECT_EQ(w.form.Shape1[0]->toolTip(), QStringLiteral("Lampa"));
  EXPECT_EQ(w.form.Shape1[7]->toolTip(), QStringLiteral("Garažna vrata"));
  EXPECT_TRUE(w.form.Shape1[3]->toolTip().isEmpty());
  EXPECT_EQ(w.form.settings[7].name, "Garažna vrata");
}

// Names with markup, as a file from outside may hold them.
const char* const kMarkupNames[] = {
    "<b>Lampa</b>", "<img src=\"/etc/passwd\">", "Kotao & <i>peć</i>", "a <br> b  &amp;  c",
    "<table><tr><td>x</td></tr></table>"};

// What a tooltip shows, as text: Qt renders one that looks like HTML as HTML.
QString ShownText(const QString& toolTip) {
  if (!Qt::mightBeRichText(toolTip)) return toolTip;
  QTextDocument doc;
  doc.setHtml(toolTip);
  return doc.toPlainText();
}

TEST(LineNames, AreShownAsWrittenNeverAsMarkup) {
  std::string ini;
  for (std::size_t k = 0; k < std::size(kMarkupNames); ++k)
    ini += "[D" + std::to_string(k) + "]\nname=" + kMarkupNames[k] + "\n";
  Window w;
  w.write("kanali.ini", ini);
  w.load();
  irlpt::test::FakeComm comm2;
  Form2 form2(w.module1, comm2, w.file);
  for (int k = 0; k < kChannels; ++k) form2.names[k] = QString::fromStdString(w.form.settings[k].name);
  form2.Load();
  for (std::size_t k = 0; k < std::size(kMarkupNames); ++k) {
    const QString name = QString::fromUtf8(kMarkupNames[k]);
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(ShownText(w.form.Shape1[k]->toolTip()).toStdString(), name.toStdString());
    EXPECT_EQ(ShownText(form2.List1->item(static_cast<int>(k))->toolTip()).toStdString(),
              name.toStdString());
  }
  EXPECT_TRUE(w.form.Shape1[7]->toolTip().isEmpty());
  EXPECT_TRUE(form2.List1->item(7)->toolTip().isEmpty());
}

}  // namespace

namespace {

TEST(LineNames, TooltipsOfTheCaptureListEntriesAtEveryLoad) {
  Window w;
  irlpt::test::FakeComm comm2;
  Form2 form2(w.module1, comm2, w.file);
  form2.names[2] = QStringLiteral("Pumpa");
  for (int load = 0; load < 2; ++load) {
    form2.Load();
    ASSERT_EQ(form2.List1->count(), 8);
    EXPECT_EQ(form2.List1->item(2)->toolTip(), QStringLiteral("Pumpa"));
    EXPECT_EQ(form2.List1->item(2)->text(), QStringLiteral("Dioda-2"));
    EXPECT_TRUE(form2.List1->item(3)->toolTip().isEmpty());
    form2.Unload();
  }
}

}  // namespace
