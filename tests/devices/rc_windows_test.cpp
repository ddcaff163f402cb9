// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on the kernel's IR receiver (--rc), played by a pipe: "Setup"
// hands the device to the capture window, which learns a press as one whole
// code, one key per box, as for lircd's keys; "Povratak" gives it back and
// the main window switches the line with it.
#include <gtest/gtest.h>

#include "box_answerer.h"
#include "code_file.h"
#include "rc_pipe.h"
#include "rc_records.h"
#include "test_pty.h"
#include "window_rig.h"

namespace {

using namespace irlpt;
using irlpt::test::PipeRc;
using irlpt::test::Scancode;
using irlpt::test::WaitFor;

TEST(RcWindows, TheCaptureWindowLearnsAPressAndTheMainWindowSwitchesWithIt) {
  PipeRc device;
  RcReceiver main("/dev/lirc0", false, nullptr, device.opener());
  RcReceiver capture("/dev/lirc0", false, nullptr, device.opener());
  capture.shareReports(main);
  irlpt::test::WindowRig rig(main, &capture);
  rig.load();
  ASSERT_TRUE(main.receiving());
  irlpt::test::BoxAnswerer answerer;

  rig.switcher.Setup();
  ASSERT_FALSE(main.isOpen()) << "one of the two holds the device";
  ASSERT_TRUE(capture.receiving());
  rig.form2.izbor = 2;  // line D2 chosen in the list
  // A press held (the repeats are dropped), and another key after it.
  device.write(Scancode(0, RC_PROTO_NEC, 0x408) +
               Scancode(40, RC_PROTO_NEC, 0x408, LIRC_SCANCODE_FLAG_REPEAT) +
               Scancode(700, RC_PROTO_NEC, 0x409));
  ASSERT_TRUE(WaitFor([&] { return rig.table().captured[2] == 1; }));
  EXPECT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(rig.table().codes[2], "nec:0x408");
  // The next key only shows in the field: the line has its code of this session.
  ASSERT_TRUE(WaitFor([&] { return rig.form2.Text2->text() == "nec:0x409"; }));
  EXPECT_EQ(rig.table().codes[2], "nec:0x408");

  rig.switcher.Povratak();
  ASSERT_TRUE(main.receiving());
  EXPECT_EQ(CodeFile(rig.dir.filePath("diode.dat").toStdString()).ReadAll().codes[2], "nec:0x408");
  rig.port.calls.clear();
  device.write(Scancode(2000, RC_PROTO_NEC, 0x408));
  ASSERT_TRUE(WaitFor([&] { return !rig.port.calls.empty(); }));
  EXPECT_EQ(rig.port.calls, (std::vector<std::string>{"SetPortBit 888 2"}));
}

}  // namespace
