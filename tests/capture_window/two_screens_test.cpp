// SPDX-License-Identifier: GPL-3.0-or-later
// Where the capture window opens on two screens side by side: a 800 x 600
// screen and right of it a 640 x 480 one (offscreen, tests/data/two_screens.json).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "window_rig.h"

using namespace irlpt;

namespace {

// Read by the test main before it starts the application.
const bool kTwoScreens =
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" IRLPT_TEST_DATA "/two_screens.json");

struct Case {
  const char* name;
  QPoint mainRightTop;     // where the main window's frame ends, top right
  bool beside;             // right of the main window (3 twips between), or else:
  QPoint captureTopRight;  // where the capture window's frame ends, top right
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TwoScreens : public ::testing::TestWithParam<Case> {};

TEST_P(TwoScreens, TheCaptureWindowLiesOnOneScreen) {
  ASSERT_TRUE(kTwoScreens);
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  const Case& c = GetParam();
  test::WindowRig rig;
  Form1& form1 = rig.form1;
  Form2& form2 = rig.form2;
  form1.Load();
  form1.show();
  const QRect start = form1.frameGeometry();
  form1.move(c.mainRightTop.x() - start.width() + 1, c.mainRightTop.y());
  ASSERT_EQ(form1.frameGeometry().topRight(), c.mainRightTop);

  QTest::mouseClick(form1.Command1, Qt::LeftButton);
  ASSERT_TRUE(form2.isVisible());
  const QRect capture = form2.frameGeometry();
  if (c.beside)
    EXPECT_EQ(capture.topLeft(),
              QPoint(c.mainRightTop.x() + 1 + Twips(&form1, 3), c.mainRightTop.y()));
  else
    EXPECT_EQ(capture.topRight(), c.captureTopRight);
  const auto screens = QGuiApplication::screens();
  EXPECT_TRUE(
      std::any_of(screens.begin(), screens.end(),
                  [&](const QScreen* s) { return s->availableGeometry().contains(capture); }))
      << "capture window at " << capture.x() << "," << capture.y();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TwoScreens,
    ::testing::Values(
        // right of the main window lies the other screen, with room: it opens there
        Case{"beside_on_the_other_screen", {799, 40}, true, {}},
        // it would straddle both screens: onto the main window's, at its edge
        Case{"across_the_border", {780, 40}, false, {799, 40}},
        // the other screen is not as high: onto the main window's
        Case{"lower_than_the_other_screen_reaches", {799, 300}, false, {799, 300}},
        // near the right edge of the right screen: onto it
        Case{"near_the_right_edge_of_the_right_screen", {1400, 40}, false, {1439, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
