// SPDX-License-Identifier: GPL-3.0-or-later
// Learning a code the way a user does, on a real X display: "Setup",
// "Dioda-3", "Preuzmi kod", a press, OK on the box, "Povratak". The code
// then toggles D3, is in diode.dat, and still toggles D3 after a restart;
// with diode.dat a link, it goes into the file the link leads to. And the
// capture window stays usable: with a receiver that never stops, and with the
// main window near the screen's right edge.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <filesystem>
#include <fstream>

#include "code_file.h"
#include "e2e_util.h"
#include "noisy_receiver.h"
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
    const QStringList args{QStringLiteral("--serial"),         QString::fromStdString(pty.path()),
                           QStringLiteral("--parallel"),       QStringLiteral("sim"),
                           QStringLiteral("--parallel-trace"), trace};
    if (!program.start(folder_.exe(), args)) return 0;
    const unsigned long w = x_->waitForWindow(kMainTitle, 20000);
    // The serial port is open before the window is shown; once the button
    // is drawn, clicks land on a laid-out window.
    if (w && !x_->waitForPixel(w, kInsideSetup, kSetupCyan)) return 0;
    return w;
  }

  // "Setup", "Dioda-3", "Preuzmi kod", the press, Return on the box; done
  // when the capture window marks the channel captured. `out` gets the
  // capture window.
  void learn(unsigned long main, irlpt::test::Pty& pty, unsigned long* out) {
    x_->click(main, kSetup);
    const unsigned long capture = *out = x_->waitForWindow(kCaptureTitle);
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

    unsigned long capture = 0;
    ASSERT_NO_FATAL_FAILURE(learn(main, pty, &capture));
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

// diode.dat is a link to codes kept elsewhere: the learned code goes into
// the linked file beside the code it already held, the link stays a link
// and the file keeps its permissions.
TEST_F(E2eLearning, ACodeLearnedThroughALinkGoesIntoTheLinkedFile) {
  QTemporaryDir elsewhere;
  const std::string codes = elsewhere.filePath(QStringLiteral("codes")).toStdString();
  const std::string before = irlpt::FormatCodeLine(6, "K6");
  { std::ofstream(codes, std::ios::binary) << before; }
  ASSERT_EQ(::chmod(codes.c_str(), 0600), 0);
  std::filesystem::create_symlink(codes, folder_.codeFile().toStdString());

  irlpt::test::Pty pty;
  Child program(x_->environment());
  const unsigned long main = start(program, pty, folder_.file(QStringLiteral("trace")));
  ASSERT_NE(main, 0u) << program.err().toStdString();
  unsigned long capture = 0;
  ASSERT_NO_FATAL_FAILURE(learn(main, pty, &capture));
  const std::string after = irlpt::FormatCodeLine(kChannel, kCode) + before;
  EXPECT_TRUE(
      WaitFor([&] { return ReadAll(QString::fromStdString(codes)).toStdString() == after; }, 5000))
      << ReadAll(QString::fromStdString(codes)).toStdString();
  std::error_code notALink;
  EXPECT_EQ(std::filesystem::read_symlink(folder_.codeFile().toStdString(), notALink).string(),
            codes);
  struct stat st {};
  ASSERT_EQ(::stat(codes.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  x_->click(capture, kPovratak);
  ASSERT_TRUE(x_->waitUntilGone(kCaptureTitle));
  EXPECT_TRUE(Messages(program.err()).isEmpty()) << program.err().toStdString();
}

// A receiver that sends all the time: the box that greets the opened window
// is answered, and then "Povratak" takes the person back; no box follows.
TEST_F(E2eLearning, ANoisyReceiverLetsThePersonBackAfterTheBox) {
  irlpt::test::Pty pty;
  Child program(x_->environment());
  const unsigned long main = start(program, pty, folder_.file(QStringLiteral("trace")));
  ASSERT_NE(main, 0u) << program.err().toStdString();
  irlpt::test::NoisyReceiver noise(pty);

  x_->click(main, kSetup);
  const unsigned long capture = x_->waitForWindow(kCaptureTitle);
  ASSERT_NE(capture, 0u) << "\"Setup\" opened no capture window";
  const unsigned long box = x_->waitForWindow(kBoxTitle);
  ASSERT_NE(box, 0u) << "no box while the receiver sends";
  x_->xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(box),
               QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(x_->waitUntilGone(kBoxTitle)) << "the box did not take Return";
  ASSERT_TRUE(x_->waitForPixel(capture, CaptureCircle(0), kBlue))
      << "what came first was not stored for D0";

  x_->click(capture, kPovratak);
  EXPECT_TRUE(x_->waitUntilGone(kCaptureTitle)) << "\"Povratak\" did not take the person back";
  EXPECT_EQ(x_->window(kBoxTitle), 0u) << "a further box came up";
  noise.stop();
  EXPECT_TRUE(program.running());
}

// With the main window near the screen's right edge, the capture window
// opens on the screen, at the same top, and "Povratak" can be clicked.
TEST_F(E2eLearning, TheCaptureWindowOpensOnTheScreen) {
  irlpt::test::Pty pty;
  Child program(x_->environment());
  const unsigned long main = start(program, pty, folder_.file(QStringLiteral("trace")));
  ASSERT_NE(main, 0u) << program.err().toStdString();
  const int screenWidth = 1024, mainWidth = qRound(5595 / 15.0), captureWidth = qRound(3420 / 15.0);
  const QPoint near(screenWidth - mainWidth - 20, 100);  // all of it on the screen
  x_->xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(main),
               QString::number(near.x()), QString::number(near.y())});
  ASSERT_TRUE(WaitFor([&] { return x_->position(main) == near; }, 5000)) << x_->position(main).x();

  x_->click(main, kSetup);
  const unsigned long capture = x_->waitForWindow(kCaptureTitle);
  ASSERT_NE(capture, 0u) << "\"Setup\" opened no capture window";
  const QPoint at = x_->position(capture);
  EXPECT_EQ(at, QPoint(screenWidth - captureWidth, near.y()));
  EXPECT_TRUE(x_->waitForPixel(capture, CaptureCircle(0), kWhite)) << "capture window not shown";
  x_->click(capture, kPovratak);
  EXPECT_TRUE(x_->waitUntilGone(kCaptureTitle)) << "\"Povratak\" out of reach at " << at.x();
}

}  // namespace
