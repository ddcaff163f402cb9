// SPDX-License-Identifier: GPL-3.0-or-later
// Learning a key from lircd through the windows on a real X display, the
// same steps as with the serial receiver: the key's "<button> <remote>"
// becomes the code, goes into diode.dat and toggles its line now and after
// a restart. Only one of the two windows is lircd's client at any time.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "code_file.h"
#include "e2e_util.h"
#include "test_lircd.h"
#include "test_pty.h"
#include "window_points.h"
#include "x_session.h"

namespace {

using namespace irlpt::e2e;
using irlpt::test::Lircd;
using irlpt::test::WaitFor;

constexpr int kChannel = 6;
const std::string kCode = "KEY_2 testremote";

class E2eLircLearning : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XSession::toolsInstalled())
      GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps installs both)";
    if (!Lircd::installed()) GTEST_SKIP() << "lircd is not installed (scripts/install-deps)";
    x_ = std::make_unique<XSession>();
    ASSERT_TRUE(x_->ok()) << x_->error().toStdString();
    ASSERT_TRUE(lircd_.start()) << lircd_.error().toStdString();
  }

  unsigned long start(Child& program, const QString& trace) {
    if (!program.start(folder_.exe(),
                       {QStringLiteral("--lirc"), lircd_.socket(), QStringLiteral("--parallel"),
                        QStringLiteral("sim"), QStringLiteral("--parallel-trace"), trace}))
      return 0;
    const unsigned long w = x_->waitForWindow(kMainTitle, 20000);
    if (w && !x_->waitForPixel(w, kInsideSetup, kSetupCyan)) return 0;
    return WaitFor([&] { return lircd_.clients() == 1; }, 10000) ? w : 0;
  }

  std::unique_ptr<XSession> x_;
  Lircd lircd_;
  ProgramFolder folder_;
};

TEST_F(E2eLircLearning, LearnedKeyTogglesItsLineNowAndAfterARestart) {
  const QString toggledOnce = QStringLiteral("PortOut 888 0\nSetPortBit 888 %1\n").arg(kChannel);
  const QString trace1 = folder_.file(QStringLiteral("trace1"));
  {
    Child program(x_->environment());
    const unsigned long main = start(program, trace1);
    ASSERT_NE(main, 0u) << program.err().toStdString() << lircd_.log().toStdString();

    x_->click(main, kSetup);
    const unsigned long capture = x_->waitForWindow(kCaptureTitle);
    ASSERT_NE(capture, 0u) << "\"Setup\" opened no capture window";
    ASSERT_TRUE(x_->waitForPixel(capture, CaptureCircle(kChannel), kWhite));
    // The main window let go before the capture window connected.
    EXPECT_EQ(lircd_.clients(), 1) << lircd_.log().toStdString();
    x_->click(capture, ListEntry(kChannel));
    ASSERT_TRUE(x_->waitForPixel(capture, ListRowEnd(kChannel), kWhite, false));
    x_->click(capture, kPreuzmiKod);
    ASSERT_TRUE(lircd_.simulate("KEY_2"));

    const unsigned long box = x_->waitForWindow(kBoxTitle);
    ASSERT_NE(box, 0u) << "no box after the key came in";
    x_->xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(box),
                 QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(x_->waitUntilGone(kBoxTitle)) << "the box did not take Return";
    EXPECT_TRUE(x_->waitForPixel(capture, CaptureCircle(kChannel), kBlue));
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(folder_.codeFile()); }, 5000));
    EXPECT_EQ(ReadAll(folder_.codeFile()).toStdString(), irlpt::FormatCodeLine(kChannel, kCode));

    x_->click(capture, kPovratak);
    ASSERT_TRUE(x_->waitUntilGone(kCaptureTitle));
    EXPECT_EQ(ReadAll(trace1), QStringLiteral("PortOut 888 0\n"))
        << "a line toggled while learning";
    ASSERT_TRUE(WaitFor([&] { return lircd_.clients() == 1; }, 10000))
        << lircd_.log().toStdString();
    ASSERT_TRUE(lircd_.simulate("KEY_2"));
    EXPECT_TRUE(WaitFor([&] { return ReadAll(trace1) == toggledOnce; }, 10000))
        << ReadAll(trace1).toStdString() << program.err().toStdString();
    EXPECT_TRUE(x_->waitForPixel(main, MainCircle(kChannel), kRed));
    EXPECT_TRUE(Messages(program.err()).isEmpty()) << program.err().toStdString();
    program.stop();
  }

  const QString trace2 = folder_.file(QStringLiteral("trace2"));
  Child program(x_->environment());
  const unsigned long main = start(program, trace2);
  ASSERT_NE(main, 0u) << program.err().toStdString();
  ASSERT_TRUE(lircd_.simulate("KEY_2"));
  EXPECT_TRUE(WaitFor([&] { return ReadAll(trace2) == toggledOnce; }, 10000))
      << ReadAll(trace2).toStdString() << program.err().toStdString();
  EXPECT_TRUE(x_->waitForPixel(main, MainCircle(kChannel), kRed));
  EXPECT_EQ(ReadAll(folder_.codeFile()).toStdString(), irlpt::FormatCodeLine(kChannel, kCode));
}

}  // namespace
