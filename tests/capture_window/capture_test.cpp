// SPDX-License-Identifier: GPL-3.0-or-later
// Learning codes in the capture window and handing the port between windows.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <fstream>
#include <sstream>

#include "box_answerer.h"
#include "fakes.h"
#include "ms_comm.h"
#include "noisy_receiver.h"
#include "test_pty.h"
#include "window_rig.h"

using namespace irlpt;
using irlpt::test::BoxAnswerer;
using irlpt::test::FakeReceiver;
using irlpt::test::RecordingPort;

namespace {

std::string Slurp(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Both windows over fake controls, as the program wires them.
struct Rig : irlpt::test::WindowRig {
  explicit Rig(const std::string& fileAtStart = {}, bool createFile = false) {
    if (createFile || !fileAtStart.empty())
      std::ofstream(path().toStdString(), std::ios::binary) << fileAtStart;
    QObject::connect(&engine.log(), &MessageLog::posted,
                     [this](const QString& m) { messages << m; });
    load();
    form1.show();
    port.calls.clear();
  }
  QString path() const { return dir.filePath("diode.dat"); }
  void pick(int k) {
    QListWidgetItem* item = form2.List1->item(k);
    QTest::mouseClick(form2.List1->viewport(), Qt::LeftButton, {},
                      form2.List1->visualItemRect(item).center());
  }
  void arm() { QTest::mouseClick(form2.Command1, Qt::LeftButton); }
  void setup() { QTest::mouseClick(form1.Command1, Qt::LeftButton); }
  void back() { QTest::mouseClick(form2.Command2, Qt::LeftButton); }
  std::string restartCodes() {  // what a new start would load
    const std::array<Code, kChannels> codes = CodeFile(path().toStdString()).ReadAll().codes;
    std::string out;
    for (int k = 0; k < kChannels; ++k)
      if (codes[k] != kPlaceholderCode) out += std::to_string(k) + "=" + codes[k] + ";";
    return out;
  }

  FakeReceiver& comm1 = fakeComm;
  FakeReceiver& comm2 = captureComm;
  ChannelTable& channelTable = engine.table();
  BoxAnswerer answerer;
  QStringList messages;
};

QColor Centre(QWidget& w, QWidget* child) {
  return w.grab().toImage().pixelColor(child->geometry().center());
}

}  // namespace

TEST(Capture, LearnAButtonAndUseItAtOnce) {
  Rig rig;
  rig.form1.move(
      QGuiApplication::primaryScreen()->availableGeometry().topLeft());  // room beside it
  rig.setup();
  EXPECT_EQ(rig.comm1.openCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(rig.comm2.openCalls, (std::vector<bool>{true}));
  ASSERT_TRUE(rig.form2.isVisible());
  const QRect main = rig.form1.frameGeometry();
  EXPECT_EQ(rig.form2.pos(), QPoint(main.x() + main.width() + Twips(&rig.form1, 3), main.y()));
  ASSERT_EQ(rig.form2.List1->count(), 8);
  EXPECT_EQ(rig.form2.List1->item(0)->text(), "Dioda-0");
  EXPECT_EQ(rig.form2.List1->item(7)->text(), "Dioda-7");
  EXPECT_FALSE(rig.form2.Command1->isEnabled());

  rig.pick(3);
  EXPECT_TRUE(rig.form2.Command1->isEnabled());
  QTest::keyClicks(rig.form2.Text2, "old");
  rig.arm();
  EXPECT_TRUE(rig.form2.Text2->text().isEmpty());
  rig.comm2.receive("A1B2");

  ASSERT_EQ(rig.answerer.boxes.size(), 1u);
  EXPECT_EQ(rig.answerer.boxes[0].text, " 1 Primljen je karakter !!!");
  EXPECT_EQ(rig.answerer.boxes[0].title, "irlpt");
  EXPECT_EQ(rig.channelTable.codes[3], "A1B2");
  EXPECT_EQ(rig.channelTable.captured[3], 1);
  EXPECT_FALSE(rig.form2.Command1->isEnabled());
  EXPECT_EQ(Centre(rig.form2, rig.form2.Shape1[3]), QColor(0, 0, 255));
  EXPECT_EQ(Centre(rig.form2, rig.form2.Shape1[2]), QColor(255, 255, 255));
  EXPECT_EQ(Slurp(rig.path()), "Dioda  3       Kod          A1B2\r\n");

  rig.back();
  EXPECT_FALSE(rig.form2.isVisible());
  EXPECT_EQ(rig.comm2.openCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(rig.comm1.openCalls, (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(rig.file.isOpen());
  rig.comm1.receive("A1B2");
  EXPECT_EQ(rig.port.calls, std::vector<std::string>{"SetPortBit 888 3"});
  EXPECT_EQ(rig.restartCodes(), "3=A1B2;");
  EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join('\n').toStdString();
}

// The capture window opens right of the main window, tops aligned, unless it
// would not lie on the screen there: then it moves left onto the screen.
struct Placement {
  const char* name;
  int room;  // pixels between the main window and the screen's right edge, less the capture
             // window's width
};

void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class CapturePlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(CapturePlacement, TheCaptureWindowIsOnTheScreen) {
  Rig rig;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const int gap = Twips(&rig.form1, 3);
  // the capture window's frame, as wide as its contents and the main window's frame
  const int width = rig.form2.width() + rig.form1.frameGeometry().width() - rig.form1.width();
  const int mainWidth = rig.form1.frameGeometry().width();
  rig.form1.move(area.x() + area.width() - width - gap - GetParam().room - mainWidth,
                 area.y() + 40);
  const QRect main = rig.form1.frameGeometry();
  ASSERT_EQ(main.top(), area.y() + 40);
  for (int visit = 1; visit <= 2; ++visit) {
    rig.setup();
    ASSERT_TRUE(rig.form2.isVisible());
    const QRect capture = rig.form2.frameGeometry();
    EXPECT_EQ(capture.width(), width);
    EXPECT_EQ(capture.top(), main.top()) << "visit " << visit;
    if (GetParam().room >= 0)
      EXPECT_EQ(capture.left(), main.x() + main.width() + gap) << "visit " << visit;
    else
      EXPECT_EQ(capture.right(), area.right()) << "visit " << visit;
    EXPECT_TRUE(area.contains(capture))
        << "visit " << visit << ": capture window at " << capture.x() << "," << capture.y();
    const QRect povratak(rig.form2.Command2->mapToGlobal(QPoint(0, 0)), rig.form2.Command2->size());
    EXPECT_TRUE(area.contains(povratak)) << "visit " << visit;
    rig.back();
  }
}

INSTANTIATE_TEST_SUITE_P(Screen, CapturePlacement,
                         ::testing::Values(Placement{"room_beside_the_main_window", 70},
                                           Placement{"just_room", 0},
                                           Placement{"a_pixel_short", -1},
                                           Placement{"main_window_near_the_right_edge", -130},
                                           Placement{"main_window_partly_off_the_screen", -500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Capture, WindowLayout) {
  Rig rig;
  rig.setup();
  Form2& f = rig.form2;
  const double px = f.logicalDpiX() / 1440.0;
  auto tw = [&](int t) { return qRound(t * px); };
  EXPECT_EQ(f.windowTitle(), "Prezimanje kodova daljinskog upravljaca");
  EXPECT_EQ(f.size(), QSize(tw(3420), tw(4260)));
  EXPECT_EQ(f.minimumSize(), f.maximumSize());  // cannot be resized
  EXPECT_FALSE(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(f.Label1->text(), "PREUZIMANJE KODOVA ");
  EXPECT_EQ(f.Command1->text(), "Preuzmi kod");
  EXPECT_EQ(f.Command2->text(), "Povratak");
  EXPECT_EQ(f.List1->geometry(), QRect(tw(240), tw(1680), tw(855), tw(1620)));
  EXPECT_EQ(f.Text2->geometry(), QRect(tw(1440), tw(2520), tw(1455), tw(360)));
  for (int k = 0; k < kChannels; ++k) {
    EXPECT_EQ(f.Label2[k]->pos(), QPoint(tw(2760 - 360 * k), tw(840)));
    EXPECT_EQ(f.Shape1[k]->geometry(), QRect(tw(2640 - 360 * k), tw(1200), tw(375), tw(255)));
  }
  const QImage img = f.grab().toImage();
  EXPECT_EQ(img.pixelColor(tw(3300), tw(4100)), QColor(192, 255, 192));
  const QRect b = f.Command2->geometry();
  EXPECT_EQ(img.pixelColor(b.left() + 4, b.center().y()), QColor(255, 192, 192));
}

// Scripts of what the person does, and what the table and the file then hold.
//   setup / back / pick K / arm / type TEXT / rx BYTES / event KIND
struct Script {
  const char* name;
  const char* steps;
  const char* table;  // learned codes as "k=code;" in channel order
  int boxes;
};

class CaptureRules : public ::testing::TestWithParam<Script> {};

TEST_P(CaptureRules, StoreWhatThePersonMeant) {
  const Script& s = GetParam();
  Rig rig;
  std::istringstream in(s.steps);
  std::string word;
  while (in >> word) {
    std::string arg;
    if (word == "setup")
      rig.setup();
    else if (word == "back")
      rig.back();
    else if (word == "arm")
      rig.arm();
    else if (word == "pick" && in >> arg)
      rig.pick(std::stoi(arg));
    else if (word == "type" && in >> arg)
      QTest::keyClicks(rig.form2.Text2, QString::fromStdString(arg));
    else if (word == "rx" && in >> arg)
      rig.comm2.receive(arg);
    else if (word == "event" && in >> arg)
      rig.comm2.raise(std::stoi(arg));
    else
      FAIL() << "bad step " << word;
  }
  std::string table;
  for (int k = 0; k < kChannels; ++k)
    if (rig.channelTable.codes[k] != kPlaceholderCode)
      table += std::to_string(k) + "=" + rig.channelTable.codes[k] + ";";
  EXPECT_EQ(table, s.table);
  EXPECT_EQ(rig.restartCodes(), s.table);  // the file reloads to the table
  EXPECT_EQ(static_cast<int>(rig.answerer.boxes.size()), s.boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CaptureRules,
    ::testing::Values(Script{"no_pick_yet_goes_to_channel_0", "setup rx X", "0=X;", 1},
                      Script{"without_arming_the_second_code_follows_the_first",
                             "setup pick 1 arm rx AB pick 2 rx CD", "1=AB;2=ABCD;", 2},
                      Script{"typed_text_is_stored_by_any_event",
                             "setup pick 4 arm type ty event 1001", "4=ty;", 0},
                      Script{"typed_text_then_received", "setup pick 4 arm type ty rx Z", "4=tyZ;",
                             1},
                      Script{"a_channel_is_captured_once_per_run",
                             "setup pick 1 arm rx AB back setup pick 1 arm rx NEW", "1=AB;", 2},
                      Script{"later_visit_uses_the_previous_pick",
                             "setup pick 5 arm rx P back setup arm rx Q", "5=P;", 2},
                      Script{"later_visit_previous_pick_not_yet_captured",
                             "setup pick 5 back setup rx Q", "5=Q;", 1},
                      Script{"nothing_received_nothing_stored", "setup pick 2 arm event 3", "", 0},
                      Script{"a_press_after_the_box_without_arming_gives_no_box",
                             "setup pick 1 arm rx AB rx CD", "1=AB;", 1},
                      Script{"a_pick_or_arming_gives_the_box_again",
                             "setup pick 1 arm rx AB pick 1 rx CD arm rx EF", "1=AB;", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Capture, ANewVisitStartsWithWhiteIndicatorsAndNoSelection) {
  Rig rig;
  rig.setup();
  rig.pick(6);
  rig.comm2.receive("S");
  rig.back();
  rig.setup();
  EXPECT_TRUE(rig.form2.List1->selectedItems().isEmpty());
  rig.form2.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.form2));
  rig.form2.List1->setFocus(Qt::TabFocusReason);  // focus alone picks nothing
  ASSERT_TRUE(rig.form2.List1->hasFocus());
  EXPECT_FALSE(rig.form2.Command1->isEnabled());
  EXPECT_TRUE(rig.form2.Text2->text().isEmpty());
  EXPECT_EQ(Centre(rig.form2, rig.form2.Shape1[6]), QColor(255, 255, 255));
  EXPECT_EQ(rig.form2.channel(), 6);
}

// Visits never lose codes learned earlier.
TEST(CaptureFile, VisitsKeepEveryLearnedCode) {
  Rig rig(FormatCodeLine(3, "A1B2") + FormatCodeLine(6, "six"));
  rig.setup();
  rig.back();  // a visit without a capture
  EXPECT_EQ(rig.restartCodes(), "3=A1B2;6=six;");
  rig.setup();
  rig.pick(5);
  rig.comm2.receive("five");
  EXPECT_EQ(rig.restartCodes(), "3=A1B2;5=five;6=six;");
  rig.back();
  EXPECT_EQ(Slurp(rig.path()),
            FormatCodeLine(3, "A1B2") + FormatCodeLine(5, "five") + FormatCodeLine(6, "six"));
}

TEST(CaptureFile, AFailedWriteIsReportedAndTheOldFileStays) {
  const std::string old = FormatCodeLine(3, "A1B2");
  Rig rig(old);
  rig.setup();
  rig.pick(5);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit tiny = saved;
  tiny.rlim_cur = 40;  // room for one line, not for two: a full disk
  setrlimit(RLIMIT_FSIZE, &tiny);
  rig.comm2.receive("five");
  setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_EQ(rig.channelTable.codes[5], "five");  // kept for this run
  EXPECT_EQ(Slurp(rig.path()), old);
  ASSERT_EQ(rig.messages.size(), 1);
  EXPECT_TRUE(rig.messages[0].contains("nije mogao spremiti")) << rig.messages[0].toStdString();
  EXPECT_TRUE(rig.messages[0].contains(rig.path()));
  EXPECT_EQ(QDir(rig.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"diode.dat"});
}

TEST(CaptureFile, AFolderThatCannotBeWrittenIsReportedAtLoadAndAtCapture) {
  Rig rig;
  rig.setup();
  rig.back();
  // the folder goes away under the program: nothing can be created there
  const QString gone = rig.dir.path();
  ASSERT_TRUE(QDir(gone).removeRecursively());
  rig.setup();
  rig.pick(2);
  rig.comm2.receive("two");
  EXPECT_EQ(rig.channelTable.codes[2], "two");
  ASSERT_EQ(rig.messages.size(), 2);
  EXPECT_TRUE(rig.messages[0].contains("ne može se pisati")) << rig.messages[0].toStdString();
  EXPECT_TRUE(rig.messages[1].contains("nije mogao spremiti")) << rig.messages[1].toStdString();
}

TEST(CaptureFile, AnUnreadableFileIsNeverOverwritten) {
  Rig rig;
  ASSERT_TRUE(QDir(rig.dir.path()).mkdir("diode.dat"));
  rig.form1.Load();  // starts again, now with a file it cannot read
  rig.messages.clear();
  rig.setup();
  rig.pick(1);
  rig.comm2.receive("one");
  EXPECT_EQ(rig.channelTable.codes[1], "one");
  ASSERT_EQ(rig.messages.size(), 1);
  EXPECT_TRUE(rig.messages[0].contains("neće spremati")) << rig.messages[0].toStdString();
  EXPECT_TRUE(QFileInfo(rig.path()).isDir());
}

TEST(CaptureFile, ACodeWithALineEndIsKeptForTheRunOnly) {
  Rig rig(FormatCodeLine(3, "A1B2"));
  rig.setup();
  rig.pick(4);
  rig.comm2.receive("a\r\nb");
  EXPECT_EQ(rig.channelTable.codes[4], "a\r\nb");
  ASSERT_EQ(rig.messages.size(), 1);
  EXPECT_TRUE(rig.messages[0].contains("D4")) << rig.messages[0].toStdString();
  EXPECT_EQ(rig.restartCodes(), "3=A1B2;");
}

TEST(CaptureSwitching, SetupAgainBringsTheWindowForwardAndTouchesNoPort) {
  Rig rig;
  rig.setup();
  rig.pick(2);
  rig.setup();
  EXPECT_EQ(rig.comm1.openCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(rig.comm2.openCalls, (std::vector<bool>{true}));
  EXPECT_EQ(rig.form2.List1->currentRow(), 2);  // not loaded again
}

TEST(CaptureSwitching, TheFrameCloseButtonGivesThePortBack) {
  Rig rig;
  rig.setup();
  rig.form2.close();
  EXPECT_FALSE(rig.form2.loaded());
  EXPECT_FALSE(rig.comm2.isOpen());
  EXPECT_TRUE(rig.comm1.isOpen());
  EXPECT_FALSE(rig.file.isOpen());
  rig.setup();  // and the next Setup works as the first
  EXPECT_TRUE(rig.form2.isVisible());
  EXPECT_TRUE(rig.comm2.isOpen());
}

TEST(CaptureSwitching, ClosingTheMainWindowClosesTheCaptureWindowAndLetsThePortGo) {
  Rig rig(FormatCodeLine(3, "A1B2"));
  rig.setup();
  rig.pick(0);
  rig.comm2.receive("zero");
  rig.form1.close();
  EXPECT_FALSE(rig.form2.isVisible());
  EXPECT_FALSE(rig.comm2.isOpen());
  EXPECT_FALSE(rig.comm1.isOpen());
  EXPECT_FALSE(rig.file.isOpen());
  EXPECT_EQ(rig.restartCodes(), "0=zero;3=A1B2;");
}

// The same over one pseudo-terminal and two real controls.
struct PtyControls {
  irlpt::test::Pty pty;
  MSComm comm1{QString::fromStdString(pty.path())}, comm2{QString::fromStdString(pty.path())};
};
struct PtyRig : PtyControls, irlpt::test::WindowRig {
  PtyRig() : WindowRig(comm1, &comm2) {
    load();
    form1.show();
    port.calls.clear();
  }
  void setup() { QTest::mouseClick(form1.Command1, Qt::LeftButton); }
  void pick(int k) {
    QTest::mouseClick(form2.List1->viewport(), Qt::LeftButton, {},
                      form2.List1->visualItemRect(form2.List1->item(k)).center());
  }
  void arm() { QTest::mouseClick(form2.Command1, Qt::LeftButton); }

  ChannelTable& channelTable = engine.table();
};

TEST(CapturePty, BytesArrivingWhileTheBoxIsUpJoinTheCode) {
  PtyRig rig;
  BoxAnswerer answerer([&] {
    rig.pty.write("C3");  // the receiver goes on while the box waits
    QTest::qWait(50);
  });

  rig.setup();
  EXPECT_FALSE(rig.comm1.isOpen());
  ASSERT_TRUE(rig.comm2.isOpen());
  rig.form2.List1->setCurrentRow(7);
  rig.pty.write("A1B2");
  ASSERT_TRUE(irlpt::test::WaitFor([&] { return rig.channelTable.captured[7] == 1; }));
  QTest::qWait(100);  // a second box would show up now
  EXPECT_EQ(rig.channelTable.codes[7], "A1B2C3");
  EXPECT_EQ(answerer.boxes.size(), 1u);

  QTest::mouseClick(rig.form2.Command2, Qt::LeftButton);
  EXPECT_FALSE(rig.comm2.isOpen());
  ASSERT_TRUE(rig.comm1.isOpen());
  rig.pty.write("A1B2C3");
  ASSERT_TRUE(irlpt::test::WaitFor([&] { return !rig.port.calls.empty(); }));
  EXPECT_EQ(rig.port.calls, std::vector<std::string>{"SetPortBit 888 7"});
}

// The learning steps a person takes, on the real controls: each press after
// a pick or "Preuzmi kod" gives one box; a press that follows without either
// gives none and stores nothing.
TEST(CapturePty, OnePressGivesOneBox) {
  PtyRig rig;
  BoxAnswerer answerer;
  rig.setup();
  rig.pick(3);
  rig.arm();
  rig.pty.write("A1B2");
  ASSERT_TRUE(irlpt::test::WaitFor([&] { return rig.channelTable.captured[3] == 1; }));
  rig.pick(4);
  rig.arm();
  rig.pty.write("X9");
  ASSERT_TRUE(irlpt::test::WaitFor([&] { return rig.channelTable.captured[4] == 1; }));
  rig.pty.write("X9");  // the same button again
  ASSERT_TRUE(irlpt::test::WaitFor([&] { return rig.form2.Text2->text() == "X9X9"; }));
  QTest::qWait(100);  // a box would show up now
  EXPECT_EQ(answerer.boxes.size(), 2u);
  EXPECT_EQ(rig.channelTable.codes[3], "A1B2");
  EXPECT_EQ(rig.channelTable.codes[4], "X9");
  EXPECT_EQ(Slurp(rig.dir.filePath("diode.dat")),
            FormatCodeLine(3, "A1B2") + FormatCodeLine(4, "X9"));
}

// With a receiver that never stops a person answers the box, then leaves the capture
// window by "Povratak" (clicked through the window system, which holds
// clicks back from a window a modal box blocks) or by the frame's close
// button.
enum class Leave { Povratak, FrameClose };
void PrintTo(Leave l, std::ostream* os) { *os << (l == Leave::Povratak ? "Povratak" : "frame"); }

class CaptureNoisy : public ::testing::TestWithParam<Leave> {};

TEST_P(CaptureNoisy, AfterTheBoxThePersonCanLeave) {
  PtyRig rig;
  bool tried = false, left = false;
  std::unique_ptr<irlpt::test::NoisyReceiver> noise;
  std::function<void()> leave;
  // The person answers the first box and, a moment later, clicks; meanwhile
  // the receiver keeps sending. (Timed from the box, as a further box would
  // hold the test inside it.)
  BoxAnswerer answerer([&] {
    if (answerer.boxes.size() == 1) QTimer::singleShot(300, [&] { leave(); });
  });
  answerer.answerAtMost = 1;  // and answers no further box before that
  leave = [&] {
    QWindow* w = rig.form2.windowHandle();
    if (GetParam() == Leave::Povratak) {
      QTest::mouseClick(w, Qt::LeftButton, {}, rig.form2.Command2->geometry().center());
    } else if (!QGuiApplication::modalWindow()) {
      // The window system holds a frame's close back while a modal window
      // is up; otherwise it ends in the window's close.
      rig.form2.close();
    }
    left = !rig.form2.loaded();
    tried = true;
    noise->stop();  // and whatever box is still up gets answered, so the test ends
    answerer.answerAtMost = std::numeric_limits<std::size_t>::max();
  };
  rig.setup();
  rig.pick(2);
  rig.arm();
  noise = std::make_unique<irlpt::test::NoisyReceiver>(rig.pty);
  ASSERT_TRUE(irlpt::test::WaitFor([&] { return tried; }, 10000));
  EXPECT_EQ(rig.channelTable.captured[2], 1);
  EXPECT_TRUE(left) << "a box was open again: " << answerer.boxes.size() << " boxes";
  EXPECT_EQ(answerer.boxes.size(), 1u);
  EXPECT_TRUE(rig.comm1.isOpen());
  EXPECT_FALSE(rig.comm2.isOpen());
  EXPECT_EQ(rig.channelTable.codes[2].find_first_not_of('n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Leaving, CaptureNoisy,
                         ::testing::Values(Leave::Povratak, Leave::FrameClose),
                         [](const auto& info) {
                           return info.param == Leave::Povratak ? "povratak" : "frame_close";
                         });
