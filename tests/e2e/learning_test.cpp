// Learning a code the way a user does, on a real X display: "Setup",
// "Dioda-3", "Preuzmi kod", a press, OK on the box, "Povratak". The code
// then toggles D3, is in diode.dat, and still toggles D3 after a restart.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "code_file.h"
#include "e2e_util.h"
#include "test_pty.h"
#include "window_points.h"
#include "x_session.h"

namespace {

using namespace irlpt::e2e;
using irlpt::test::WaitFor;

constexpr int kChannel = 3;
const std::string kCode = "KD5E";

class E2eLearning : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XSession::toolsInstalled())
      GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps installs both)";
    x_ = std::make_unique<XSession>();
    ASSERT_TRUE(x_->ok()) << x_->error().toStdString();
    ASSERT_TRUE(QFileInfo(folder_.exe()).isExecutable());
  }

  // Starts the program on `pty`; returns its main window once it is drawn.
  unsigned long start(Child& program, const irlpt::test::Pty& pty, const QString& trace) {
    const QStringList args{QStringLiteral("--serial"), QString::fromStdString(pty.path()),
                           QStringLiteral("--parallel"), QStringLiteral("sim"),
                           QStringLiteral("--parallel-trace"), trace};
    if (!program.start(folder_.exe(), args))
      return 0;
    const unsigned long w = x_->waitForWindow(kMainTitle, 20000);
    // The serial port is open before the window is shown; once the button
    // is drawn, clicks land on a laid-out window.
    if (w && !x_->waitForPixel(w, kInsideSetup, kSetupCyan)) return 0;
    return w;
  }

  std::unique_ptr<XSession> x_;
  ProgramFolder folder_;
};

TEST_F(E2eLearning, CapturedCodeTogglesItsLineNowAndAfterARestart) {
  const QString toggledOnce = QStringLiteral("PortOut 888 0\nSetPortBit 888 %1\n").arg(kChannel);
  const QString trace1 = folder_.file(QStringLiteral("trace1"));
  {
    irlpt::test::Pty pty;
    Child program(x_->environment());
    const unsigned long main = start(program, pty, trace1);
    ASSERT_NE(main, 0u) << program.err().toStdString();
    EXPECT_EQ(ReadAll(trace1), QStringLiteral("PortOut 888 0\n"));

    x_->click(main, kSetup);
    const unsigned long capture = x_->waitForWindow(kCaptureTitle);
    ASSERT_NE(capture, 0u) << "\"Setup\" opened no capture window";
    ASSERT_TRUE(x_->waitForPixel(capture, CaptureCircle(kChannel), kWhite))
        << "capture window not drawn";
    ASSERT_EQ(x_->pixel(capture, ListRowEnd(kChannel)), kWhite);

    x_->click(capture, ListEntry(kChannel));
    // Picked: its row is highlighted, so the click has been handled.
    ASSERT_TRUE(x_->waitForPixel(capture, ListRowEnd(kChannel), kWhite, false))
        << "Dioda-" << kChannel << " not picked";
    x_->click(capture, kPreuzmiKod);
    pty.write(kCode);

    const unsigned long box = x_->waitForWindow(kBoxTitle);
    ASSERT_NE(box, 0u) << "no box after the code came in";
    // Return typed into the focused box through XTEST. ("key --window"
    // would send the release to the box the press has closed; the release
    // gets lost and Return stays held in the server.)
    x_->xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(box),
                 QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(x_->waitUntilGone(kBoxTitle)) << "the box did not take Return";

    EXPECT_TRUE(x_->waitForPixel(capture, CaptureCircle(kChannel), kBlue))
        << "D" << kChannel << " not marked as captured";
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(folder_.codeFile()); }, 5000));
    EXPECT_EQ(ReadAll(folder_.codeFile()).toStdString(), irlpt::FormatCodeLine(kChannel, kCode));
    for (int k = 0; k < 8; ++k) {
      if (k == kChannel) continue;
      EXPECT_EQ(x_->pixel(capture, CaptureCircle(k)), kWhite) << "D" << k;
    }

    x_->click(capture, kPovratak);
    // The capture window hides and the main window reopens the port in one go.
    ASSERT_TRUE(x_->waitUntilGone(kCaptureTitle)) << "\"Povratak\" left the capture window open";
    EXPECT_EQ(ReadAll(trace1), QStringLiteral("PortOut 888 0\n"))
        << "a line toggled while learning";
    pty.write(kCode);
    EXPECT_TRUE(WaitFor([&] { return ReadAll(trace1) == toggledOnce; }, 10000))
        << ReadAll(trace1).toStdString() << program.err().toStdString();
    EXPECT_TRUE(x_->waitForPixel(main, MainCircle(kChannel), kRed));
    for (int k = 0; k < 8; ++k) {
      if (k == kChannel) continue;
      EXPECT_EQ(x_->pixel(main, MainCircle(k)), kWhite) << "D" << k;
    }
    EXPECT_TRUE(Messages(program.err()).isEmpty()) << program.err().toStdString();
    program.stop();
  }

  // Started again from the same folder, the program reads diode.dat.
  const QString trace2 = folder_.file(QStringLiteral("trace2"));
  irlpt::test::Pty pty;
  Child program(x_->environment());
  const unsigned long main = start(program, pty, trace2);
  ASSERT_NE(main, 0u) << program.err().toStdString();
  EXPECT_EQ(x_->pixel(main, MainCircle(kChannel)), kWhite) << "lines start off";
  pty.write(kCode);
  EXPECT_TRUE(WaitFor([&] { return ReadAll(trace2) == toggledOnce; }, 10000))
      << ReadAll(trace2).toStdString() << program.err().toStdString();
  EXPECT_TRUE(x_->waitForPixel(main, MainCircle(kChannel), kRed));
  EXPECT_EQ(ReadAll(folder_.codeFile()).toStdString(), irlpt::FormatCodeLine(kChannel, kCode));
  EXPECT_TRUE(Messages(program.err()).isEmpty()) << program.err().toStdString();
}

}  // namespace
