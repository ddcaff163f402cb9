// SPDX-License-Identifier: GPL-3.0-or-later
// Reception looks kanali.ini's codes= and off_codes= up in the index Lines
// keeps of them: the index follows a reload and an edit in place, the
// learned codes follow a learn and the capture window, and a code held by
// several lines switches each of them, in line order, as its own code or
// as an off code.
#include <gtest/gtest.h>

#include <QList>
#include <string>
#include <vector>

#include "engine_rig.h"
#include "test_pty.h"

using namespace irlpt;

namespace {

using Calls = std::vector<std::string>;

struct Rig : test::EngineRig {
  Rig(const std::string& diode, const std::string& kanali) {
    write("diode.dat", diode);
    write("kanali.ini", kanali);
    start();
    QObject::connect(&reception(), &Reception::codeReceived,
                     [this](const Code&, const QList<int>& lines, bool) { told << lines; });
  }
  // The port calls and the lines told for one press.
  Calls pressed(const std::string& code) {
    port.calls.clear();
    told.clear();
    press(code);
    return port.calls;
  }
  QList<QList<int>> told;
};

TEST(CodeLookup, FollowsAReloadAnEditALearnAndACapture) {
  Rig rig(FormatCodeLine(0, "L0"), "[D3]\ncodes=OLD\n[D5]\noff_codes=OLD\n");
  EXPECT_EQ(rig.pressed("OLD"), Calls{"SetPortBit 888 3"});  // line 5 is off already
  EXPECT_EQ(rig.told, (QList<QList<int>>{{3, 5}}));

  rig.write("kanali.ini", "[D3]\ncodes=NEW\n");
  rig.engine.reload();
  EXPECT_EQ(rig.pressed("OLD"), Calls{});
  EXPECT_EQ(rig.told, (QList<QList<int>>{{}}));
  EXPECT_EQ(rig.pressed("NEW"), Calls{"ClrPortBit 888 3"});

  rig.setting(2).codes = {"EDIT"};
  EXPECT_EQ(rig.pressed("EDIT"), Calls{"SetPortBit 888 2"});
  EXPECT_EQ(rig.pressed("NEW"), Calls{"SetPortBit 888 3"});

  ASSERT_TRUE(rig.learner().learn(0, Learner::Asker::Mqtt, Learner::IfBusy::Replace).isEmpty());
  rig.press("LEARNT");
  ASSERT_TRUE(
      test::WaitFor([&] { return rig.table().codes[0] == "LEARNT"; }, 20 * Learner::kQuietMs));
  EXPECT_EQ(rig.pressed("L0"), Calls{});
  EXPECT_EQ(rig.pressed("LEARNT"), Calls{"SetPortBit 888 0"});

  ASSERT_TRUE(rig.reception().claimPort());
  rig.table().codes[0] = "CAPTURED";
  rig.reception().releasePort();
  EXPECT_EQ(rig.pressed("LEARNT"), Calls{});
  EXPECT_EQ(rig.pressed("CAPTURED"), Calls{"ClrPortBit 888 0"});
}

TEST(CodeLookup, ACodeOfSeveralLinesSwitchesEachInLineOrder) {
  Rig rig(FormatCodeLine(2, "DUP") + FormatCodeLine(4, "ON4"),
          "[D1]\ncodes=a,DUP\n[D4]\noff_codes=DUP\n[D6]\ncodes=DUP,DUP\n");
  EXPECT_EQ(rig.pressed("ON4"), Calls{"SetPortBit 888 4"});
  EXPECT_EQ(rig.pressed("DUP"), (Calls{"SetPortBit 888 1", "SetPortBit 888 2", "ClrPortBit 888 4",
                                       "SetPortBit 888 6"}));
  EXPECT_EQ(rig.told, (QList<QList<int>>{{1, 2, 4, 6}}));
  // Whole and case-sensitive, as before.
  EXPECT_EQ(rig.pressed("dup"), Calls{});
  EXPECT_EQ(rig.pressed("DU"), Calls{});
  EXPECT_EQ(rig.pressed("A"), Calls{});
}

TEST(CodeLookup, TenThousandCodesALineEachFound) {
  std::string kanali;
  for (int k = 0; k < kChannels; ++k) {
    kanali += "[D" + std::to_string(k) + "]\ncodes=";
    for (int i = 0; i < 10000; ++i) kanali += (i ? "," : "") + std::to_string(k * 10000 + i);
    kanali += "\n";
  }
  Rig rig("", kanali);
  ASSERT_TRUE(rig.messages().isEmpty()) << rig.messages().join('\n').toStdString();
  EXPECT_EQ(rig.pressed("79999"), Calls{"SetPortBit 888 7"});
  EXPECT_EQ(rig.pressed("30000"), Calls{"SetPortBit 888 3"});
  EXPECT_EQ(rig.pressed("80000"), Calls{});
}

}  // namespace
