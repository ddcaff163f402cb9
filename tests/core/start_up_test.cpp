// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's start-up, in its order.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

#include "engine_rig.h"

using namespace irlpt;
using Rig = irlpt::test::EngineRig;

TEST(StartUp, ClearsPortThenResetsThenReadsThenOpensSerial) {
  Rig rig;
  rig.table().outputOn[2] = 1;
  rig.table().captured[4] = 1;
  rig.write("diode.dat", FormatCodeLine(3, "A1B2"));

  std::vector<std::string> order;
  rig.port.onCall = [&](const std::string& call) {
    // before the reset: the table is still as the process started it
    order.push_back(call + (rig.table().codes[0].empty() ? " before-reset" : " after-reset"));
  };
  rig.fakeComm.onOpenCall = [&](bool open) {
    order.push_back(std::string(open ? "open" : "close") + " codes[3]=" + rig.table().codes[3] +
                    " codes[0]=" + rig.table().codes[0]);
  };
  rig.engine.start();

  EXPECT_EQ(order, (std::vector<std::string>{"PortOut 888 0 before-reset",
                                             "open codes[3]=A1B2 codes[0]=abcdefg"}));
  for (int k = 0; k < kChannels; ++k) {
    EXPECT_EQ(rig.table().outputOn[k], 0);
    EXPECT_EQ(rig.table().captured[k], 0);
  }
  EXPECT_TRUE(rig.reception().collector().text().empty());
  EXPECT_TRUE(rig.comm.isOpen());
}

TEST(StartUp, UnreadableCodeFileIsReportedWithoutBlocking) {
  Rig rig;
  ASSERT_TRUE(QDir(rig.dir.path()).mkdir("diode.dat"));
  QSignalSpy messages(&rig.engine.log(), &MessageLog::posted);
  rig.engine.start();
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages[0][0].toString().contains("diode.dat"));
  EXPECT_EQ(rig.table().codes[0], kPlaceholderCode);
  EXPECT_TRUE(rig.comm.isOpen());  // start-up went on
}
