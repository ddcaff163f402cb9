// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "test_pty.h"
#include "window_rig.h"

using namespace irlpt;
using irlpt::test::WindowRig;

namespace {

using Calls = std::vector<std::string>;

// The main window as a view: its drawing, its start-up is the engine's, the
// engine's changes reach its circles.
struct Rig : WindowRig {
  Form1& form = form1;
};

// geometry() is in the parent's coordinates, so img must be a grab of the widget's direct parent.
QColor At(const QImage& img, const QWidget* w) { return img.pixelColor(w->geometry().center()); }

// Counts the paint events of the widgets it filters: `during` while
// `pressing`, `after` otherwise.
struct PaintCount : QObject {
  bool pressing = false;
  int during = 0, after = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++(pressing ? during : after);
    return false;
  }
};

TEST(Form1View, LoadIsTheEnginesStartUp) {
  Rig rig;
  rig.write("diode.dat", FormatCodeLine(3, "A1B2"));
  rig.form.Load();
  EXPECT_EQ(rig.port.calls, Calls{"PortOut 888 0"});
  EXPECT_EQ(rig.table().codes[3], "A1B2");
  EXPECT_TRUE(rig.comm.isOpen());
  EXPECT_EQ(&rig.reception().receiver(), &rig.comm);
}

TEST(Form1View, LayoutInTwipsAndColours) {
  Rig rig;
  rig.form.Load();
  rig.form.show();
  QWidget& f = rig.form;
  const double px = f.logicalDpiX() / 1440.0;
  auto tw = [&](int t) { return qRound(t * px); };

  EXPECT_EQ(f.windowTitle(), "Upravlje sa IR na paralelnom portu");
  EXPECT_EQ(f.size(), QSize(tw(5595), tw(2415)));
  EXPECT_EQ(rig.form.Label1->text(), "UPRAVLJANJE DALJINSKIM UPRAVLJACEM");
  EXPECT_EQ(rig.form.Label1->geometry(), QRect(tw(480), tw(120), tw(4815), tw(375)));
  EXPECT_EQ(rig.form.Command1->text(), "Setup");
  EXPECT_EQ(rig.form.Command1->toolTip(), "Setup");
  EXPECT_EQ(rig.form.Command1->geometry(), QRect(tw(120), tw(1800), tw(1095), tw(375)));
  for (int k = 0; k < kChannels; ++k) {
    EXPECT_EQ(rig.form.Label2[k]->text(), QString("D%1").arg(k));
    EXPECT_EQ(rig.form.Label2[k]->pos(), QPoint(tw(4800 - 600 * k), tw(720)));
    EXPECT_EQ(rig.form.Shape1[k]->geometry(),
              QRect(tw(4680 - 600 * k), tw(1080), tw(495), tw(375)));
  }
  EXPECT_LT(rig.form.Label2[7]->x(), rig.form.Label2[0]->x());  // D7 leftmost
  EXPECT_EQ(rig.form.Shape1[8]->geometry(), QRect(tw(4800), tw(2040), tw(495), tw(255)));
  EXPECT_EQ(rig.reception().collectTimer().interval(), 300);
  EXPECT_TRUE(rig.reception().collectTimer().isActive());

  const QImage img = f.grab().toImage();
  for (int k = 0; k < kChannels; ++k) EXPECT_EQ(At(img, rig.form.Shape1[k]), QColor(255, 255, 255));
  EXPECT_EQ(At(img, rig.form.Shape1[8]), QColor(255, 128, 128));
  const QRect button = rig.form.Command1->geometry();  // beside its caption
  EXPECT_EQ(img.pixelColor(button.left() + 4, button.center().y()), QColor(0, 255, 255));
  EXPECT_EQ(img.pixelColor(tw(2800), tw(1600)), QColor(255, 224, 192));  // background
  // the frame: top line and right line
  EXPECT_EQ(img.pixelColor(tw(2800), tw(600)), QColor(192, 0, 0));
  EXPECT_EQ(img.pixelColor(tw(5400), tw(1200)), QColor(192, 64, 0));
  // the circle is the largest that fits its box: its corners show the background
  const QRect box = rig.form.Shape1[0]->geometry();
  EXPECT_EQ(img.pixelColor(box.topLeft() + QPoint(1, 1)), QColor(255, 224, 192));
  EXPECT_EQ(img.pixelColor(box.center() + QPoint(0, box.height() / 2 - 3)), QColor(255, 255, 255));

  // resizing keeps the contents where they are
  f.resize(f.width() + 200, f.height() + 100);
  EXPECT_EQ(rig.form.Shape1[0]->geometry(), box);
}

TEST(Form1View, IndicatorsFollowTheLinesAndTheActivityIndicatorItsEvents) {
  Rig rig;
  rig.load();
  rig.table().codes[2] = "on2";
  rig.form.show();
  QColor during;
  // The indicator has changed again by the time receive() returns, so its colour is sampled from
  // inside the port call.
  rig.port.onCall = [&](const std::string&) { during = rig.form.Shape1[8]->fillColor(); };
  auto centre = [&](int k) {
    return rig.form.grab().toImage().pixelColor(rig.form.Shape1[k]->geometry().center());
  };
  rig.fakeComm.receive("on2");
  EXPECT_EQ(during, QColor(0, 255, 0));
  EXPECT_EQ(centre(2), QColor(255, 0, 0));
  EXPECT_EQ(centre(8), QColor(240, 122, 122));
  EXPECT_EQ(centre(1), QColor(255, 255, 255));
  // Ends the collecting period. Without it the second "on2" would join the first as "on2on2",
  // match no code and leave the line on.
  rig.tick();
  rig.fakeComm.receive("on2");
  EXPECT_EQ(centre(2), QColor(255, 255, 255));
}

// A press's circles are painted once it is handled, not from the event
// passes reception runs after each port call: nothing paints between a
// port call and the end of the press, and the circles show the press after.
TEST(Form1View, APressRepaintsTheCirclesAfterItsPortCalls) {
  Rig rig;
  rig.load();
  rig.table().codes[2] = "on2";
  rig.table().codes[5] = "on2";  // two lines: a pass of the event loop after each
  rig.form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.form));
  QCoreApplication::processEvents();
  PaintCount paints;
  for (ShapeControl* s : rig.form.Shape1) s->installEventFilter(&paints);
  paints.after = 0;
  rig.port.onCall = [&](const std::string&) { paints.pressing = true; };
  QObject::connect(&rig.reception(), &Reception::handling, &paints,
                   [&](bool busy) { paints.pressing = paints.pressing && busy; });
  rig.fakeComm.receive("on2");
  EXPECT_EQ(rig.port.calls.back(), "SetPortBit 888 5");
  EXPECT_EQ(paints.during, 0);
  EXPECT_TRUE(irlpt::test::WaitFor([&] { return paints.after >= 3; }, 2000));  // D2, D5, activity
  EXPECT_EQ(rig.form.Shape1[2]->fillColor(), Form1::kOn);
  EXPECT_EQ(rig.form.Shape1[5]->fillColor(), Form1::kOn);
  EXPECT_EQ(rig.form.Shape1[8]->fillColor(), Form1::kIdle);
}

// A circle switched by another face (a web page, MQTT) takes its colour at
// once but is painted only once the event loop has waited a moment
// (kRepaintAfterMs), so that the face's answer is read first; then it is.
TEST(Form1View, ACircleSwitchedByAnotherFaceIsPaintedAMomentLater) {
  Rig rig;
  rig.load();
  rig.form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.form));
  QCoreApplication::processEvents();
  PaintCount paints;
  rig.form.Shape1[5]->installEventFilter(&paints);
  QElapsedTimer since;
  since.start();
  rig.lines().request(5, Lines::Request::On);
  QCoreApplication::processEvents();  // the pass right after the request
  EXPECT_EQ(rig.form.Shape1[5]->fillColor(), Form1::kOn);
  // (A pass that itself came later than the moment may paint.)
  if (since.elapsed() < Form1::kRepaintAfterMs) {
    EXPECT_EQ(paints.after, 0);
  }
  EXPECT_TRUE(irlpt::test::WaitFor([&] { return paints.after >= 1; }, 2000));
}

// Whatever switches a line (here a request from another face) the circle
// follows.
TEST(Form1View, ACircleFollowsARequestFromAnyFace) {
  Rig rig;
  rig.load();
  // Both requests go to the same line of one rig, so their order counts: Toggle finds the line on
  // and puts it out.
  for (const auto& [request, colour] : {std::pair{Lines::Request::On, Form1::kOn},
                                        std::pair{Lines::Request::Toggle, Form1::kOff}}) {
    rig.lines().request(5, request);
    // Read straight after the request, with no event loop between, so the change has to reach the
    // circle within the call.
    EXPECT_EQ(rig.form.Shape1[5]->fillColor(), colour);
  }
}

// A click on "Setup" reaches the engine: the capture session holds the port.
TEST(Form1View, SetupHandsThePortToACaptureSession) {
  Rig rig;
  rig.load();
  rig.form.show();
  QTest::mouseClick(rig.form.Command1, Qt::LeftButton);
  EXPECT_TRUE(rig.reception().portClaimed());
  EXPECT_FALSE(rig.comm.isOpen());
  EXPECT_TRUE(rig.captureComm.isOpen());
}

}  // namespace
