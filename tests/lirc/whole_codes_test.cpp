// SPDX-License-Identifier: GPL-3.0-or-later
// Reception and the capture window with a receiver that frames each code
// itself (as lircd does):
// each key is matched and learned on its own, while a serial receiver's
// characters are still collected as before.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "box_answerer.h"
#include "window_rig.h"

namespace {

using namespace irlpt;
using irlpt::test::BoxAnswerer;
using irlpt::test::FakeReceiver;
struct Started : irlpt::test::EngineRig {
  Started() {
    start();  // no tick between the events of a case
    table().codes[3] = "KEY_1 r";
    table().codes[5] = "KEY_2 r";
    port.calls.clear();
  }
};

struct Case {
  const char* name;
  bool wholeKeys;
  std::vector<std::vector<std::string>> events;  // what each event brings
  std::vector<std::string> calls;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

const Case kCases[] = {
    {"TwoKeysInOneEvent", true, {{"KEY_1 r", "KEY_2 r"}}, {"SetPortBit 888 3", "SetPortBit 888 5"}},
    {"TwoKeysInTwoEvents",
     true,
     {{"KEY_1 r"}, {"KEY_2 r"}},
     {"SetPortBit 888 3", "SetPortBit 888 5"}},
    {"SameKeyTwice", true, {{"KEY_1 r"}, {"KEY_1 r"}}, {"SetPortBit 888 3", "ClrPortBit 888 3"}},
    {"UnknownKeyBetween",
     true,
     {{"KEY_1 r", "KEY_9 r", "KEY_2 r"}},
     {"SetPortBit 888 3", "SetPortBit 888 5"}},
    // The serial receiver's characters within one period are one text.
    {"SerialCollects", false, {{"KEY_1 r"}, {"KEY_2 r"}}, {"SetPortBit 888 3"}},
    {"SerialInOneRead", false, {{"KEY_1 rKEY_2 r"}}, {}},
};

class WholeCodes : public ::testing::TestWithParam<Case> {};

TEST_P(WholeCodes, EachKeyIsMatchedOnItsOwn) {
  const Case& c = GetParam();
  Started w;
  for (const std::vector<std::string>& event : c.events) {
    if (c.wholeKeys) {
      w.fakeComm.receiveKeys(event);
      EXPECT_EQ(w.reception().collector().text(), event.back())
          << "the collector holds just the last key";
    } else {
      for (const std::string& bytes : event) w.fakeComm.receive(bytes);
    }
  }
  EXPECT_EQ(w.port.calls, c.calls);
  EXPECT_EQ(w.comm.waiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(Reception, WholeCodes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeCodesCapture, OneKeyPerBoxBecomesTheCodeWhateverTheFieldHeld) {
  irlpt::test::WindowRig rig;
  rig.load();
  ChannelTable& channelTable = rig.table();
  FakeReceiver& comm = rig.captureComm;
  Form2& form = rig.form2;
  BoxAnswerer answerer;
  ASSERT_TRUE(rig.learner().beginCapture());
  form.Inicijalizacija();
  form.izbor = 2;
  form.Text2->setText("typed");
  comm.receiveKeys({"KEY_OK r", "KEY_UP r"});
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(channelTable.codes[2], "KEY_OK r");
  EXPECT_EQ(form.Text2->text(), "KEY_OK r");
  EXPECT_EQ(channelTable.captured[2], 1);
  EXPECT_EQ(comm.waiting(), 1) << "the second key waits for its own event";
  rig.learner().endCapture();
  const std::array<Code, kChannels> codes =
      CodeFile(rig.dir.filePath("diode.dat").toStdString()).ReadAll().codes;
  EXPECT_EQ(codes[2], "KEY_OK r");
}

}  // namespace
