#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <fstream>

#include "fakes.h"
#include "form1.h"

using namespace irlpt;
using irlpt::test::FakeComm;
using irlpt::test::RecordingPort;

namespace {

struct Rig {
  QTemporaryDir dir;
  Module1 module1;
  FakeComm comm;
  RecordingPort port;
  CodeFile file{dir.filePath("diode.dat").toStdString()};
  Form1 form{module1, comm, port, file};

  void put(const std::string& content) {
    std::ofstream(dir.filePath("diode.dat").toStdString(), std::ios::binary) << content;
  }
};

QColor At(const QImage& img, const QWidget* w) {
  return img.pixelColor(w->geometry().center());
}

}  // namespace

TEST(Form1Startup, ClearsPortThenResetsThenReadsThenOpensSerial) {
  Rig rig;
  rig.module1.outputOn[2] = 1;
  rig.module1.captured[4] = 1;
  rig.put(FormatCodeLine(3, "A1B2"));

  std::vector<std::string> order;
  rig.port.onCall = [&](const std::string& call) {
    // before the reset: the table is still as the process started it
    order.push_back(call + (rig.module1.codes[0].empty() ? " before-reset" : " after-reset"));
  };
  rig.comm.onSetPortOpen = [&](bool open) {
    order.push_back(std::string(open ? "open" : "close") + " codes[3]=" + rig.module1.codes[3] +
                    " codes[0]=" + rig.module1.codes[0]);
  };
  rig.form.Load();

  EXPECT_EQ(order, (std::vector<std::string>{"PortOut 888 0 before-reset",
                                             "open codes[3]=A1B2 codes[0]=abcdefg"}));
  EXPECT_EQ(rig.form.LPTadresa, 888);
  for (int k = 0; k < kChannels; ++k) {
    EXPECT_EQ(rig.module1.outputOn[k], 0);
    EXPECT_EQ(rig.module1.captured[k], 0);
  }
  EXPECT_TRUE(rig.form.Text5.text().empty());
  EXPECT_TRUE(rig.comm.PortOpen());
}

TEST(Form1Startup, UnreadableCodeFileIsReportedWithoutBlocking) {
  Rig rig;
  ASSERT_TRUE(QDir(rig.dir.path()).mkdir("diode.dat"));
  QSignalSpy messages(&rig.form, &Form1::message);
  rig.form.Load();
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages[0][0].toString().contains("diode.dat"));
  EXPECT_EQ(rig.module1.codes[0], kPlaceholderCode);
  EXPECT_TRUE(rig.comm.PortOpen());  // start-up went on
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
  EXPECT_EQ(rig.form.Timer1.interval(), 300);
  EXPECT_TRUE(rig.form.Timer1.isActive());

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
